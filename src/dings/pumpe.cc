/*
 * Feeds the power of producing factories into their nets. Finishing a pump binds its factory and
 * net and enters it in a shared list; step_all walks that list, and the destructor takes the pump
 * out again.
 */
#include "pumpe.h"

#include "../besch/skinverwaltung.h"
#include "../dataobj/powernet.h"
#include "../dataobj/translator.h"
#include "../kolfab.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"

slist_tpl<pumpe_t*> pumpe_t::pumpe_list;

pumpe_t::pumpe_t(karte_t* welt, koord3d pos, spieler_t* sp) :
	leitung_t(welt, pos, sp),
	fab(nullptr),
	fed_power(0)
{
	if (sp) {
		sp->book_at(welt->get_settings().cost_transformer, pos.get_2d(), spieler_t::COST_CONSTRUCTION);
	}
}


pumpe_t::pumpe_t(karte_t* welt, loadsave_t* file) :
	leitung_t(welt, koord3d::invalid, nullptr),
	fab(nullptr),
	fed_power(0)
{
	rdwr(file);
}


pumpe_t::~pumpe_t()
{
	leave_transformer(fab);
	pumpe_list.remove(this);
}


void pumpe_t::laden_abschliessen()
{
	fab = finish_transformer(fab, skinverwaltung_t::misc_power_source);
	pumpe_list.insert(this);
}


void pumpe_t::step(long delta)
{
	if (!fab || delta == 0) {
		return;
	}
	fed_power = fab->get_power();
	if (fed_power != 0) {
		// A factory is bound only in laden_abschliessen, which makes sure of a net as well.
		get_net()->add_supply(fed_power);
	}
	change_bild(transformer_bild(skinverwaltung_t::misc_power_source, fed_power != 0));
}


void pumpe_t::step_all(long delta)
{
	for (pumpe_t* p : pumpe_list) {
		p->step(delta);
	}
}


void pumpe_t::neue_karte()
{
	pumpe_list.clear();
}


// Clearing the pointer keeps step and the destructor from reaching for a factory that no longer
// exists.
void pumpe_t::factory_gone(fabrik_t const* const gone)
{
	for (pumpe_t* const p : pumpe_list) {
		if (p->fab == gone) {
			p->fab = nullptr;
		}
	}
}


void pumpe_t::info(cbuffer_t& buf) const
{
	ding_t::info(buf);
	buf.printf(translator::translate("Net ID: %lu\n"), (unsigned long)(get_net() ? get_net()->get_id() : 0));
	// The shift divides by 4096 and rounds down: a fed_power of 10000 shows as 2.
	buf.printf(translator::translate("Generation: %u MW\n"), fed_power >> 12);
	buf.append("\n\n");
}
