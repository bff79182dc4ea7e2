#ifndef GUI_COMPARE_CITIES_H
#define GUI_COMPARE_CITIES_H

class stadt_t;

namespace citylist {
enum sort_mode_t { by_name = 0, by_size, by_growth, SORT_MODES };
}

// The order of the city list: by name (byte order), inhabitants or growth.
class compare_cities
{
public:
	compare_cities(citylist::sort_mode_t sortby, bool reverse) : sortby(sortby), reverse(reverse) {}
	bool operator()(stadt_t const* a, stadt_t const* b) const;

private:
	citylist::sort_mode_t sortby;
	bool reverse;
};

#endif
