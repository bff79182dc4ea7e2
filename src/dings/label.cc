/*
 * Ties a label to the world's label list and to the text of its square's surface ground. A new
 * label joins the list in its constructor, a loaded one only in laden_abschliessen(), and the
 * destructor takes either out again. The label holds no text itself, so removing it has to clear
 * the ground's text.
 */
#include "label.h"

#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../boden/grund.h"
#include "../gui/label_info.h"
#include "../gui/win_open_for.h"
#include "../kolhalt.h"
#include "../kolworld.h"
#include "../player/spieler.h"

label_t::label_t(karte_t* welt_, koord3d pos, spieler_t* sp, char const* text) : ding_t(welt_, pos)
{
	set_besitzer(sp);
	welt->add_label(pos.get_2d());
	grund_t* const gr = welt->lookup_kartenboden(pos.get_2d());
	if (!gr) {
		return;
	}
	if (text) {
		gr->set_text(text);
	}
	spieler_t::book_unless_public(sp, welt->get_settings().cost_buy_land, pos.get_2d(), spieler_t::COST_CONSTRUCTION);
}


label_t::label_t(karte_t* welt_, loadsave_t* file) : ding_t(welt_, file)
{
}


label_t::~label_t()
{
	koord const k = get_pos().get_2d();
	// The list entry goes even when the square has no surface ground left.
	welt->remove_label(k);
	grund_t* const gr = welt->lookup_kartenboden(k);
	if (!gr) {
		return;
	}
	// On a stop's first tile the ground text is the stop's name.
	halthandle_t const halt = gr->get_halt();
	if (halt.is_bound() && !halt->get_tiles().empty() && halt->get_tiles().front().grund == gr) {
		return;
	}
	gr->set_text(nullptr);
}


uint16 label_t::get_bild() const
{
	grund_t const* const gr = welt->lookup(get_pos());
	// Only the first object on the ground draws the flag, so a label beneath other objects stays
	// invisible.
	if (!gr || gr->obj_bei(0) != this) {
		return IMG_NONE;
	}
	return skin_besch_t::bild_nr_of(skinverwaltung_t::cursor_marked, 0);
}


void label_t::laden_abschliessen()
{
	welt->add_label(get_pos().get_2d());
	grund_t* const gr = welt->lookup_kartenboden(get_pos().get_2d());
	// A text that the ground already has is kept.
	if (gr && !gr->get_flag(grund_t::has_text)) {
		gr->set_text("");
	}
}


void label_t::zeige_info()
{
	win_open_for(this, [this] { return new label_info_t(welt, this); });
}
