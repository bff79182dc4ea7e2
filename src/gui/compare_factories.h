#ifndef GUI_COMPARE_FACTORIES_H
#define GUI_COMPARE_FACTORIES_H

class fabrik_t;

namespace factorylist {
enum sort_mode_t { by_name = 0, by_input, by_output, by_maxprod, by_status, by_power, SORT_MODES };
}

// The order of the factory list: by a criterion, then by name ignoring case.
class compare_factories
{
public:
	compare_factories(factorylist::sort_mode_t mode, bool descending) : sort_mode(mode), descending(descending) {}
	bool operator()(fabrik_t const* a, fabrik_t const* b) const;

private:
	factorylist::sort_mode_t sort_mode;
	bool descending;
};

#endif
