/*
 * Draws one piece of a bridge together with the way lying on it, and carries the way's upkeep
 * while it stands. calc_bild puts the background image and the raised offset on the way;
 * get_after_bild supplies the foreground from the same descriptor and img. laden_abschliessen
 * takes over the way's speed, owner and upkeep, and entferne gives speed and upkeep back, so the
 * two must mirror each other. A descriptor not found on loading stays null until
 * laden_abschliessen looks for a match, hence the null checks.
 */
#include "bruecke.h"

#include "../bauer/brueckenbauer.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../dataobj/xml_tag.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/log.h"
#include "../kolmem.h"

bruecke_t::bruecke_t(karte_t* welt, koord3d pos, spieler_t* sp, bruecke_besch_t const* besch,
                     bruecke_besch_t::img_t img) :
	ding_no_info_t(welt, pos),
	besch(besch),
	img(img)
{
	set_besitzer(sp);
	spieler_t::book_unless_public(sp, -(sint64)besch->get_preis(), pos.get_2d(), spieler_t::COST_CONSTRUCTION);
}


// Both fields need values before rdwr runs, because it reads img even while loading.
bruecke_t::bruecke_t(karte_t* welt, loadsave_t* file) :
	ding_no_info_t(welt),
	besch(nullptr),
	img(bruecke_besch_t::NS_Segment)
{
	rdwr(file);
}


bool bruecke_t::is_snow() const
{
	// N_Start to W_Start must stay consecutive in the enum. A start at height 3 is judged as
	// height 4, so it shows snow at a snow line of 4, where a segment at height 3 does not.
	bool const start = img >= bruecke_besch_t::N_Start && img <= bruecke_besch_t::W_Start;
	return get_pos().z + (start ? 1 : 0) >= welt->get_snowline();
}


uint16 bruecke_t::get_after_bild() const
{
	return besch ? besch->get_vordergrund(img, is_snow()) : IMG_NONE;
}


bool bruecke_t::check_season(long)
{
	calc_bild();
	return true;
}


void bruecke_t::calc_bild()
{
	grund_t* const gr = welt->lookup(get_pos());
	if (!gr) {
		return;
	}
	// The ground's way offset with its sign turned: 16 becomes -16. Both ways and this piece get
	// the same value, so they are drawn at one level.
	sint8 const yoff = (sint8)-gr->get_weg_yoff();
	if (weg_t* const way = gr->get_weg_nr(0)) {
		way->set_bild(besch ? besch->get_hintergrund(img, is_snow()) : IMG_NONE);
		way->set_yoff(yoff);
		way->set_after_bild(IMG_NONE);
		way->set_flag(dirty);
		if (weg_t* const second = gr->get_weg_nr(1)) {
			second->set_yoff(yoff);
		}
	}
	set_yoff(yoff);
}


void bruecke_t::laden_abschliessen()
{
	grund_t* const gr = welt->lookup(get_pos());
	if (!gr) {
		return;
	}
	if (!besch) {
		if (weg_t const* const way = gr->get_weg_nr(0)) {
			besch = brueckenbauer_t::find_bridge(way->get_waytype(), way->get_max_speed(), 0);
		}
		else if (gr->get_leitung()) {
			// A deck that carries only a power line is a power-line bridge.
			besch = brueckenbauer_t::find_bridge(powerline_wt, 1, 0);
		}
		if (!besch) {
			// A damaged or foreign game: the piece stays, inert, instead of ending the program.
			program_log->error("bruecke_t::rdwr()", "Unknown bridge type at (%i,%i)", get_pos().x, get_pos().y);
			return;
		}
	}
	if (besch->get_waytype() != powerline_wt) {
		weg_t* way = gr->get_weg(as_track_way(besch->get_waytype()));
		if (!way) {
			program_log->error("bruecke_t::laden_abschliessen()", "Bridge without way at(%s)!", gr->get_pos().get_str());
			way = weg_t::alloc(as_track_way(besch->get_waytype()));
			// A refused way still belongs to this method and is deleted; then only the bridge's
			// own upkeep is charged.
			if (gr->neuen_weg_bauen(way, ribi_t::none, welt->get_spieler(1)) == grund_t::way_refused) {
				delete way;
				way = nullptr;
			}
		}
		if (way) {
			way->set_max_speed((uint16)besch->get_topspeed());
			// A way on a bridge costs nothing of its own.
			if (way->get_besch()) {
				// This has to come before set_besitzer below, since the upkeep is taken from the
				// owner the way has had so far.
				spieler_t::change_maintenance(way->get_besitzer(), -(sint32)way->get_besch()->get_wartung());
			}
			way->set_besitzer(get_besitzer());
		}
	}
	spieler_t::change_maintenance(get_besitzer(), (sint32)besch->get_wartung());
}


void bruecke_t::entferne(spieler_t* sp)
{
	// laden_abschliessen charges nothing for a piece without a descriptor, so there is nothing to
	// take back.
	if (!besch) {
		return;
	}
	spieler_t* const owner = get_besitzer();
	grund_t* const gr = welt->lookup(get_pos());
	if (weg_t* const way = gr ? gr->get_weg(as_track_way(besch->get_waytype())) : nullptr) {
		if (way->get_besch()) {
			way->set_max_speed((uint16)way->get_besch()->get_topspeed());
			spieler_t::change_maintenance(owner, (sint32)way->get_besch()->get_wartung());
		}
		way->set_yoff(0);
		if (weg_t* const second = gr->get_weg_nr(1)) {
			second->set_yoff(0);
		}
	}
	spieler_t::change_maintenance(owner, -(sint32)besch->get_wartung());
	// Booked with the same sign as in the constructor: removal costs sp the full price again and
	// is no refund.
	spieler_t::book_unless_public(sp, -(sint64)besch->get_preis(), get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
}


char const* bruecke_t::ist_entfernbar(spieler_t const* sp)
{
	return get_player_nr() == 1 ? nullptr : ding_t::ist_entfernbar(sp);
}


void bruecke_t::rotate90()
{
	static bruecke_besch_t::img_t const turned[12] = {
		bruecke_besch_t::OW_Segment, bruecke_besch_t::NS_Segment,
		bruecke_besch_t::O_Start, bruecke_besch_t::W_Start, bruecke_besch_t::S_Start, bruecke_besch_t::N_Start,
		bruecke_besch_t::O_Rampe, bruecke_besch_t::W_Rampe, bruecke_besch_t::S_Rampe, bruecke_besch_t::N_Rampe,
		bruecke_besch_t::OW_Pillar, bruecke_besch_t::NS_Pillar,
	};
	// The offset follows the deck's height over its ground, which a turn
	// leaves as it is; kept out of the base class's turning of offsets.
	sint8 const deck = get_yoff();
	set_yoff(0);
	ding_t::rotate90();
	set_yoff(deck);
	// img is the index, so the table must follow the enum's order; rdwr keeps loaded values within
	// its range.
	img = turned[img];
}


void bruecke_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "bruecke_t");
	ding_t::rdwr(file);
	// When saving, name points at the descriptor's own text, which must not be freed: the method
	// returns before xmalloc_free. When loading, it starts as null and rdwr_str fills it in.
	char* name = const_cast<char*>(file->is_saving() && besch ? besch->get_name() : nullptr);
	file->rdwr_str(name);
	sint32 kind = img;
	file->rdwr_i32(kind);
	if (file->is_saving()) {
		return;
	}
	if (kind < bruecke_besch_t::NS_Segment || kind > bruecke_besch_t::OW_Pillar) {
		program_log->warning("bruecke_t::rdwr()", "bridge piece of kind %i at (%i,%i) taken as a segment", kind,
		                     get_pos().x, get_pos().y);
		kind = bruecke_besch_t::NS_Segment;
	}
	img = (bruecke_besch_t::img_t)kind;
	char const* const stored = name ? name : "";
	besch = brueckenbauer_t::get_besch(stored);
	if (!besch) {
		besch = brueckenbauer_t::get_besch(translator::get_compat_name(stored));
	}
	if (!besch) {
		program_log->warning("bruecke_t::rdwr()", "unknown bridge \"%s\" at (%i,%i) will be replaced with best match!",
		                     stored, get_pos().x, get_pos().y);
		welt->note_missing_pak(stored, karte_t::MISSING_BRIDGE);
	}
	xmalloc_free(name);
}
