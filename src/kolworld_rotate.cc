// Turning the whole world by a quarter clockwise.

#include "kolworld.h"

#include "bauer/fabrikbauer.h"
#include "dataobj/scenario.h"

#include "boden/grund.h"
#include "dings/zeiger.h"
#include "gui/kolwin.h"
#include "gui/ticker.h"
#include "kolcity.h"
#include "kolconvoi.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolmenu_two_click.h"
#include "kolmesg.h"
#include "player/spieler.h"
#include "utils/log.h"
#include "gui/reliefkarte.h"

namespace {

constexpr sint16 block = 64;  // squares and corners are moved in blocks for locality

} // namespace


void karte_t::rotate_squares(planquadrat_t* new_plan, sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max)
{
	sint32 const H = size.y;
	auto target = [&](sint32 x, sint32 y) -> planquadrat_t& { return new_plan[(H - 1 - y) + x * H]; };
	auto rotate_grounds = [](planquadrat_t const& pl) {
		for (uint32 i = 0; i < pl.get_boden_count(); i++) {
			pl.get_boden_bei(i)->rotate90();
		}
	};
	if (((rotation_at_load + settings.get_rotation()) & 1) != 0) {
		for (sint32 by = y_min; by < y_max; by += block) {
			for (sint32 bx = x_min; bx < x_max; bx += block) {
				for (sint32 y = by; y < by + block && y < y_max; y++) {
					for (sint32 x = bx; x < bx + block && x < x_max; x++) {
						planquadrat_t& old_pl = plan[x + y * size.x];
						rotate_grounds(old_pl);
						swap(old_pl, target(x, y));
					}
				}
			}
		}
		return;
	}
	for (sint32 bx = x_min; bx < x_max; bx += block) {
		for (sint32 by = y_min; by < y_max; by += block) {
			for (sint32 x = bx; x < bx + block && x < x_max; x++) {
				for (sint32 y = by; y < by + block && y < y_max; y++) {
					swap(plan[x + y * size.x], target(x, y));
				}
			}
		}
	}
	for (sint32 bx = x_min; bx < x_max; bx += block) {
		for (sint32 by = y_min; by < y_max; by += block) {
			for (sint32 x = bx; x < bx + block && x < x_max; x++) {
				for (sint32 y = by; y < by + block && y < y_max; y++) {
					rotate_grounds(target(x, y));
				}
			}
		}
	}
}


void karte_t::rotate90()
{
	program_log->message("karte_t::rotate90()", "called");
	nosave = false;
	nosave_warning = false;
	if (!plan) {
		settings.rotate90();
		return;
	}

	settings.rotate90();
	if (zeiger) {
		zeiger->move_to(koord3d::invalid);
	}
	// The squares the factories' stops are listed at move with the map.
	for (halthandle_t const& h : haltestelle_t::get_alle_haltestellen()) {
		h->detach_from_factories();
	}

	sint32 const W = size.x;
	sint32 const H = size.y;
	// The grounds take their new places one by one: no square keeps a mark
	// that a ground at its old place could miss to take off.
	planquadrat_t::forget_all_plain(plan, (size_t)W * (size_t)H, plain_marks);
	planquadrat_t* const new_plan = new planquadrat_t[(size_t)W * (size_t)H];
	rotate_squares(new_plan, 0, (sint16)W, 0, (sint16)H);
	delete[] plan;
	plan = new_plan;

	grund_t::rotate_texts();

	sint8* const new_heights = new sint8[(size_t)(W + 1) * (size_t)(H + 1)];
	for (sint32 by = 0; by <= H; by += block) {
		for (sint32 bx = 0; bx <= W; bx += block) {
			for (sint32 y = by; y < by + block && y <= H; y++) {
				for (sint32 x = bx; x < bx + block && x <= W; x++) {
					new_heights[(H - y) + x * (H + 1)] = corner_heights[x + y * (W + 1)];
				}
			}
		}
	}
	delete[] corner_heights;
	corner_heights = new_heights;

	size = koord((sint16)H, (sint16)W);
	max_square = koord((sint16)(H - 1), (sint16)(W - 1));

	sint16 const new_max_x = max_square.x;
	for (stadt_t* const s : staedte) {
		s->rotate90(new_max_x);
	}
	for (fabrik_t* const fab : fab_list) {
		fab->rotate90(new_max_x);
	}
	// Stops link their factories again, so these turn first.
	for (halthandle_t const& h : haltestelle_t::get_alle_haltestellen()) {
		h->rotate90(new_max_x);
	}
	for (convoihandle_t const& cnv : convoy_list) {
		cnv->rotate90(new_max_x);
	}
	for (spieler_t* sp : spieler) {
		if (sp) {
			sp->rotate90(new_max_x);
		}
	}
	slist_tpl<koord> turned_labels;
	for (koord k : label_list) {
		k.rotate90(new_max_x);
		turned_labels.append(k);
	}
	label_list.clear();
	for (koord const& k : turned_labels) {
		label_list.append(k);
	}
	// The view's centre square may lie beyond the north corner, both its
	// coordinates negative: it is a place all the same, not the invalid one.
	world_position = koord((sint16)(new_max_x - world_position.y), world_position.x);
	// A candidate reported again from its turned square stays the candidate.
	for (speed_record_t& r : speed_records) {
		r.position.rotate90(new_max_x);
	}
	if (two_click_start != koord3d::invalid) {
		two_click_start.rotate90(new_max_x);
	}
	two_click_werkzeug_t::follow_start_markers();
	message->rotate90(new_max_x);
	ticker_rotate90(new_max_x);
	win_rotate_all(new_max_x);

	if (W != H) {
		marker.init(size.x, size.y);
	}
	fabrikbauer_t::neue_karte(this);
	if (scenario) {
		scenario->rotate90(new_max_x);
	}
	// A season pass under way counted squares in the old order, which no
	// longer names the squares it has done: it starts over. Squares done
	// twice lose nothing, a tree sows once and dies once.
	season_change_pos = 0;
	schedule_counter++;
	if (W != H) {
		reliefkarte_t::get_karte()->set_welt(this);
	}
	reliefkarte_t::map_rotated();
	if (reliefkarte_t::is_visible()) {
		reliefkarte_t::get_karte()->set_mode(reliefkarte_t::get_mode());
	}
	set_dirty();
}
