#ifndef DINGS_PUMPE_H
#define DINGS_PUMPE_H

#include "../tpl/slist_tpl.h"
#include "leitung.h"

/**
 * A power feed: puts the power its producing factory made into its net
 * every slow step.
 */
class pumpe_t : public leitung_t
{
public:
	static constexpr typ type_code = pumpe;

	// Books the transformer's price for the owner.
	pumpe_t(karte_t* welt, koord3d pos, spieler_t* sp);
	pumpe_t(karte_t* welt, loadsave_t* file);
	~pumpe_t() override;  // leaves the factory, the list and the owner's maintenance

	char const* get_name() const override { return "Aufspanntransformator"; }
	typ get_typ() const override { return pumpe; }
	void laden_abschliessen() override;  // finds the factory, joins the list
	void info(cbuffer_t& buf) const override;
	void calc_bild() override {}  // the step chooses the image

	fabrik_t* get_factory() const { return fab; }
	uint32 get_fed_power() const { return fed_power; }

	void step(long delta);
	static void step_all(long delta);
	static void neue_karte();  // empties the list: before a world is loaded
	static slist_tpl<pumpe_t*> const& get_all() { return pumpe_list; }
	// Feeds still bound to a factory that goes let go of it.
	static void factory_gone(fabrik_t const* gone);

private:
	static slist_tpl<pumpe_t*> pumpe_list;

	fabrik_t* fab;
	uint32 fed_power;
};

#endif
