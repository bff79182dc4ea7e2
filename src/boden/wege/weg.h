#ifndef BODEN_WEGE_WEG_H
#define BODEN_WEGE_WEG_H

#include "../../koldings.h"
#include "../../tpl/slist_tpl.h"

/**
 * A way on a ground: road, track, canal, runway and the other kinds. So far
 * only its place among the map objects and the list of all ways are here;
 * descriptors, directions, statistics, images and the record join it with
 * the ways.
 */
class weg_t : public ding_no_info_t
{
public:
	explicit weg_t(karte_t* welt);
	~weg_t() override;  // leaves the list of all ways

	typ get_typ() const override { return way; }
	waytype_t get_waytype() const override = 0;

	// Every way of the program, newest first.
	static slist_tpl<weg_t*> const& get_alle_wege() { return alle_wege; }

private:
	static slist_tpl<weg_t*> alle_wege;
};

template<> inline weg_t* ding_cast<weg_t>(ding_t* d)
{
	return d && d->get_typ() == ding_t::way ? static_cast<weg_t*>(d) : nullptr;
}

#endif
