#ifndef DINGS_SENKE_H
#define DINGS_SENKE_H

#include "../sync_steppable.h"
#include "../tpl/slist_tpl.h"
#include "leitung.h"

/**
 * A power consumer: takes its factory's demand out of its net, hands the
 * factory its share of the previous step's supply and earns its owner
 * money for what it delivered. Its image blinks with the share supplied.
 */
class senke_t : public leitung_t, public sync_steppable
{
public:
	static constexpr typ type_code = senke;

	// Both book the transformer's price and join the main synchronous list.
	senke_t(karte_t* welt, koord3d pos, spieler_t* sp);
	senke_t(karte_t* welt, loadsave_t* file);
	~senke_t() override;

	char const* get_name() const override { return "Abspanntransformator"; }
	typ get_typ() const override { return senke; }
	void laden_abschliessen() override;
	void info(cbuffer_t& buf) const override;
	void calc_bild() override {}

	// The blinking image; false without a factory, and the world deletes it.
	bool sync_step(long delta_t) override;

	fabrik_t* get_factory() const { return fab; }
	uint32 get_delivered() const { return delivered; }
	uint32 get_last_demand() const { return last_demand; }
	sint32 get_income_acc() const { return income_acc; }
	sint32 get_demand_acc() const { return demand_acc; }

	void step(long delta);
	static void step_all(long delta);
	static void neue_karte();
	static slist_tpl<senke_t*> const& get_all() { return senke_list; }
	// Consumers still bound to a factory that goes let go of it; each then
	// leaves at its next synchronous step.
	static void factory_gone(fabrik_t const* gone);

	// What the share of delivered in last_demand shows, in 1/1024: kept
	// away from the ends so a nearly empty or full supply still blinks.
	static uint32 blink_load(uint32 delivered, uint32 last_demand);
	// The power a factory that asked for last_demand gets of a net that had
	// supply and demand in the previous step, in steps of 1/32, capped.
	static uint32 share(uint64 supply, uint64 demand, uint32 last_demand);

private:
	void init();
	void account(long delta);  // the income and its payment

	static slist_tpl<senke_t*> senke_list;

	sint32 income_acc;
	sint32 demand_acc;
	fabrik_t* fab;
	sint32 blink_time;
	sint32 image_time;
	uint32 last_demand;
	uint32 delivered;
};

#endif
