#ifndef GUI_COMPARE_CURIOSITIES_H
#define GUI_COMPARE_CURIOSITIES_H

class gebaeude_t;

namespace curiositylist {
enum sort_mode_t { by_name = 0, by_paxlevel, SORT_MODES };
}

// The order of the attractions list: by name ignoring case, or by level.
class compare_curiosities
{
public:
	compare_curiosities(curiositylist::sort_mode_t mode, bool reverse) : mode(mode), reverse(reverse) {}
	bool operator()(gebaeude_t const* a, gebaeude_t const* b) const;

private:
	curiositylist::sort_mode_t mode;
	bool reverse;
};

#endif
