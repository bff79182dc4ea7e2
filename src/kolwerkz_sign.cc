// The sign and signal tool: one sign per click (a second click turns a
// signal or reverses a one-way sign), or with ctrl signals along a way at
// a spacing that each player keeps.

#include "kolwerkz.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "besch/roadsign_besch.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/fahrer.h"
#include "dataobj/route.h"
#include "dings/roadsign.h"
#include "dings/signal.h"
#include "dings/zeiger.h"
#include "gui/kolwin.h"
#include "gui/signal_spacing_frame.h"
#include "kolgraph16_text.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"

// One buffer for the whole class, not one per tool: get_default_param() overwrites it on a call
// that finds a descriptor and a player, so a pointer into it holds only until the next such call.
char wkz_roadsign_t::param_buffer[300];

namespace {

char const* const no_sign_here = "Hier kann kein\nSignal aufge-\nstellt werden!\n";
char const* const not_yours = "Das Feld gehoert\neinem anderen Spieler\n";

// The order in which a signal's direction is turned.
ribi_t::ribi const turn_order[4] = { ribi_t::north, ribi_t::south, ribi_t::east, ribi_t::west };

// These kinds need a way with two directions, see shape_allows(); signals and pre-signals count
// here as well as one-way signs.
bool is_directional(roadsign_besch_t const* b)
{
	return b->is_single_way() || b->is_signal() || b->is_pre_signal();
}

// Which signs fit a way's directions.
bool shape_allows(roadsign_besch_t const* b, ribi_t::ribi r)
{
	bool const light = b->is_traffic_light();
	bool const directional = is_directional(b);
	// A sign that is neither a light nor directional fits every shape. One that is both would fit
	// a two-way piece as well as a junction, since each kind is tested on its own.
	return (!light && !directional) || (directional && ribi_t::is_twoway(r)) || (light && ribi_t::is_threeway(r));
}

int bit_count(ribi_t::ribi r)
{
	// Counts the four direction bits, so 0101 gives 2. place_sign() uses it to tell a signal that
	// shows both ways from one that shows a single way.
	return ((r >> 0) & 1) + ((r >> 1) & 1) + ((r >> 2) & 1) + ((r >> 3) & 1);
}

// The signal, else the road sign, of a ground.
roadsign_t* sign_on(grund_t const* gr)
{
	if (signal_t* const s = gr->find<signal_t>()) {
		return s;
	}
	return gr->find<roadsign_t>();
}

} // namespace


void wkz_roadsign_t::set_signal_options(spieler_t const* sp, uint8 spacing, bool remove, bool replace)
{
	// The mask keeps the index within 0 to 15; a null player uses slot 0. The getter below picks
	// the slot in the same way, so both must change together.
	signal_info& o = info[(sp ? sp->get_player_nr() : 0) & 15];
	o.spacing = spacing;
	o.remove_intermediate = remove;
	o.replace_other = replace;
}


// Hands out a copy, so a caller such as perform_work() keeps the same settings through its whole
// run even if the stored ones change.
wkz_roadsign_t::signal_info wkz_roadsign_t::get_signal_options(spieler_t const* sp) const
{
	return info[(sp ? sp->get_player_nr() : 0) & 15];
}


roadsign_besch_t const* wkz_roadsign_t::named_besch() const
{
	if (!default_param) {
		return nullptr;
	}
	char name[256];
	// The name ends at the first comma; without one the whole text is the name, so both a bare
	// name and "name,4,1,0" work.
	size_t const len = strcspn(default_param, ",");
	// A longer name is no descriptor's name.
	if (len >= sizeof(name)) {
		return nullptr;
	}
	snprintf(name, sizeof(name), "%.*s", (int)len, default_param);
	return roadsign_t::find_besch(name);
}


// Takes "name,spacing,remove,replace" and sets besch and this player's settings. Values missing at
// the end leave the stored ones as they are: "name,4" changes the spacing and keeps both switches.
void wkz_roadsign_t::read_default_param(spieler_t const* sp)
{
	if (!default_param) {
		besch = nullptr;
		return;
	}
	size_t const len = strcspn(default_param, ",");
	besch = named_besch();
	if (default_param[len] == ',' && sp) {
		int values[3];
		int const n = sscanf(default_param + len, ",%d,%d,%d", &values[0], &values[1], &values[2]);
		signal_info& o = info[sp->get_player_nr() & 15];
		// The parameter may come from another machine: keep the dialog's range.
		if (n >= 1) {
			// Limited while still an int: cast first, 300 would wrap to 44 and pass as a valid
			// spacing. Here 0 becomes 1 and 300 becomes 50.
			o.spacing = (uint8)(values[0] < 1 ? 1 : values[0] > 50 ? 50 : values[0]);
		}
		if (n >= 2) {
			o.remove_intermediate = values[1] != 0;
		}
		if (n >= 3) {
			o.replace_other = values[2] != 0;
		}
	}
	// The buffer is rewritten by get_default_param(), so the parameter must not go on pointing
	// into it. The descriptor's own name takes its place; the numbers have already gone into the
	// player's settings.
	if (default_param == param_buffer && besch) {
		default_param = besch->get_name();
	}
}


char const* wkz_roadsign_t::get_default_param(spieler_t const* sp) const
{
	if (!besch || !sp) {
		return default_param;
	}
	signal_info const& o = info[sp->get_player_nr() & 15];
	// Must stay in the form that read_default_param() parses, since this text carries the player's
	// spacing and switches along with the name. Without a descriptor or a player the raw parameter
	// is returned above instead.
	snprintf(param_buffer, sizeof(param_buffer), "%s,%d,%d,%d", besch->get_name(), (int)o.spacing,
	         (int)o.remove_intermediate, (int)o.replace_other);
	return param_buffer;
}


void wkz_roadsign_t::draw_icon_overlay(karte_t* const welt, koord const pos) const
{
	if (icon == 0xFFFF || !is_selected(welt)) {
		return;
	}
	werkzeug_t::draw_icon_overlay(welt, pos);
	char text[16];
	// Shows the spacing of the active player, as the settings are kept per player and not per
	// tool.
	snprintf(text, sizeof(text), "%i", (int)info[welt->get_active_player_nr() & 15].spacing);
	display_text_proportional_len_clip(pos.x + 4, pos.y + 4, text, 4, 171, -1);
}


bool wkz_roadsign_t::init(karte_t* const welt, spieler_t* const sp)
{
	read_default_param(sp);
	// Ctrl opens the spacing dialog, and just for a local execution, so that a command from
	// elsewhere opens no window here. exit() closes it by the same magic number.
	if (is_ctrl_pressed() && is_local_execution()) {
		win_open_new(new signal_spacing_frame_t(sp, this), WIN_PLAIN, win_magic_of(this));
	}
	two_click_werkzeug_t::init(welt, sp);
	return true;
}


bool wkz_roadsign_t::exit(karte_t* const welt, spieler_t* const sp)
{
	win_close_magic(win_magic_of(this));
	return two_click_werkzeug_t::exit(welt, sp);
}


// Before the parameter is read (a command's tool on the server, say), the
// sign it names: the scenario judges the way type the sign goes on.
waytype_t wkz_roadsign_t::get_waytype() const
{
	roadsign_besch_t const* const b = besch ? besch : named_besch();
	return b ? b->get_wtyp() : invalid_wt;
}


weg_t* wkz_roadsign_t::sign_way(grund_t const* gr) const
{
	waytype_t const wt = besch->get_wtyp();
	// Tram signs stand on the track way, so that type is looked up for them. Needs besch to be
	// set, and gives null where the ground lacks such a way.
	return gr->get_weg(wt == tram_wt ? track_wt : wt);
}


// Judges the way alone and ignores signs already standing there. mark_tiles() relies on this to
// find squares where a replacement would fit once the old sign is gone.
bool wkz_roadsign_t::way_takes_sign(karte_t* const welt, spieler_t* const sp, koord3d const pos) const
{
	grund_t const* const gr = lookup_way_ground(sp, welt, pos, besch->get_wtyp());
	if (!gr) {
		return false;
	}
	// The unmasked directions are the way's own. A standing sign can mask some of them, and with
	// those missing a two-way piece would look like a dead end.
	ribi_t::ribi const r = sign_way(gr)->get_ribi_unmasked();
	if ((besch->is_signal_type() && ribi_t::is_threeway(r)) || (besch->is_private_way() && !ribi_t::ist_gerade(r))) {
		return false;
	}
	return shape_allows(besch, r);
}


// Null means the sign may go here, otherwise the result is the message for the player. A sign of
// the same kind does not block the square, because a click on it turns it.
char const* wkz_roadsign_t::check_sign_pos(karte_t* const welt, spieler_t* const sp, koord3d const pos)
{
	if (!besch) {
		read_default_param(sp);
	}
	if (!besch) {
		return no_sign_here;
	}
	if (!way_takes_sign(welt, sp, pos)) {
		return no_sign_here;
	}
	grund_t const* const gr = welt->lookup(pos);
	signal_t const* const signal = gr->find<signal_t>();
	roadsign_t const* const sign = gr->find<roadsign_t>();
	// A signal of another kind blocks every sign, and a signal is not put where a road sign
	// stands. Replacing such signs is left to perform_work().
	if ((signal && signal->get_besch() != besch) || (besch->is_signal() && sign)) {
		return no_sign_here;
	}
	roadsign_t const* const existing = besch->is_signal_type() ? signal : sign;
	// Its owner, or the public player, turns a sign; anyone an ownerless one.
	if (existing && !spieler_t::permits_access(existing->get_besitzer(), sp)) {
		return not_yours;
	}
	return nullptr;
}


// Places a new sign or turns the one standing here, and returns null on success. It makes its own
// checks because perform_work() calls it square by square along a route, where the squares are not
// checked again beforehand.
char const* wkz_roadsign_t::place_sign(karte_t* const welt, spieler_t* const sp, grund_t* const gr)
{
	weg_t* const way = gr && besch ? sign_way(gr) : nullptr;
	if (!way) {
		return no_sign_here;
	}
	roadsign_t* const existing = sign_on(gr);
	if (existing && existing->get_besch() != besch) {
		return no_sign_here;
	}
	ribi_t::ribi const r = way->get_ribi_unmasked();
	if (!shape_allows(besch, r)) {
		return no_sign_here;
	}
	if (existing && !spieler_t::permits_access(existing->get_besitzer(), sp)) {
		return not_yours;
	}
	if (!existing && !gr->has_room()) {
		return no_sign_here;  // a full square takes no new sign
	}
	roadsign_t* fresh = nullptr;
	if (besch->is_signal_type()) {
		if (existing) {
			ribi_t::ribi const now = existing->get_dir();
			ribi_t::ribi turned = r;
			// Clicks step through the way's directions and then back to both. On a north-south way
			// a signal showing both turns north, then south; after south no later entry of
			// turn_order fits, so turned keeps its starting value r, both ways again.
			if (bit_count(now) >= 2) {
				for (ribi_t::ribi c : turn_order) {
					if (c & r) {
						turned = c;
						break;
					}
				}
			}
			else {
				int after = 4;
				for (int i = 0; i < 4 && after == 4; i++) {
					if ((turn_order[i] & r) == now) {
						after = i + 1;
					}
				}
				for (int i = after; i < 4; i++) {
					if (turn_order[i] & r) {
						turned = turn_order[i];
						break;
					}
				}
			}
			existing->set_dir(turned);
			return nullptr;
		}
		fresh = new signal_t(welt, sp, gr->get_pos(), r, besch);
		program_log->message("wkz_roadsign()", "new signal, dir is %i", (int)r);
	}
	else {
		bool const reversible = besch->is_single_way() || besch->is_choose_sign();
		if (existing) {
			if (reversible) {
				// Takes the way's directions without the present one: on a north-south way a sign
				// set to north becomes south. Other road signs are left unchanged by a second
				// click, which still counts as success.
				ribi_t::ribi const reversed = (ribi_t::ribi)(r & ~existing->get_dir());
				existing->set_dir(reversed);
				program_log->message("wkz_roadsign()", "reverse ribi %i", (int)reversed);
			}
			return nullptr;
		}
		ribi_t::ribi dir = r;
		// A reversible sign starts with a single direction, the first in turn_order that the way
		// has, so that the next click has an opposite to turn to. The rest get all directions of
		// the way.
		if (reversible) {
			for (ribi_t::ribi c : turn_order) {
				if (c & r) {
					dir = c;
					break;
				}
			}
		}
		program_log->message("wkz_roadsign()", "new roadsign, dir is %i", (int)dir);
		fresh = new roadsign_t(welt, sp, gr->get_pos(), dir, besch);
	}
	gr->obj_add(fresh);
	fresh->laden_abschliessen();
	// Comes after the sign is on the ground, so that the way's flags take it into account.
	way->update_sign_flags();
	// Reached for new signs only, so turning or reversing costs nothing. The price is widened to
	// 64 bits before it is negated.
	spieler_t::book_unless_public(sp, -(sint64)besch->get_preis(), gr->get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
	return nullptr;
}


uint8 wkz_roadsign_t::classify_pos(karte_t* const welt, spieler_t* const sp, koord3d const& pos, char const*& error,
                                   koord3d const& start)
{
	// Once a start is chosen, every end is accepted here; whether a route joins the two is found
	// out later by calc_route(). The first click may stand alone or begin a pair.
	if (start != koord3d::invalid) {
		error = nullptr;
		return RATE_PAIR;
	}
	error = check_sign_pos(welt, sp, pos);
	return error ? 0 : (uint8)(RATE_ALONE | RATE_PAIR);
}


bool wkz_roadsign_t::calc_route(karte_t* const welt, route_t& route, spieler_t* const sp, koord3d const& start,
                                koord3d const& end) const
{
	if (!besch) {
		return false;
	}
	// A single square needs no search and gives a route of just that square.
	if (start == end) {
		route.clear();
		route.append(start);
		return true;
	}
	fahrer_t* const driver = make_tool_driver(welt, sp, start, besch->get_wtyp(), get_id());
	if (!driver) {
		return false;
	}
	bool ok = route.calc_route(welt, start, end, driver, 0, 0) != route_t::no_route;
	delete driver;
	// Two neighbours that a way joins directly: a detour is no route between them.
	koord const d = end.get_2d() - start.get_2d();
	// The offsets add up to 1 for squares side by side, and a direct route would have just two
	// entries. Three or more mean it went round, which is refused only if the way does join the
	// squares.
	if (ok && std::abs(d.x) + std::abs(d.y) == 1 && route.get_count() >= 3) {
		grund_t const* const from = welt->lookup(start);
		grund_t* next = nullptr;
		waytype_t const wt = besch->get_wtyp() == tram_wt ? track_wt : besch->get_wtyp();
		if (from && from->get_neighbour(next, wt, ribi_from_koord(d)) && next == welt->lookup(end)) {
			ok = false;
		}
	}
	return ok;
}


// Serves as the preview and as the plan that perform_work() carries out. Each marker has its
// direction at the same index in directions, so both must be appended together; a direction of 0
// means that the sign there is to be removed.
void wkz_roadsign_t::mark_tiles(karte_t* const welt, spieler_t* const sp, koord3d const& start, koord3d const& end)
{
	route_t route;
	if (!calc_route(welt, route, sp, start, end)) {
		return;
	}
	koord3d_vector_t const positions = route_positions(route);
	signal_info const o = info[(sp ? sp->get_player_nr() : 0) & 15];
	// Distances count in halves: a straight square adds 2 and a bend 1, so diagonal stretches get
	// signs at a like distance. With spacing 3 the limit is 6, reached after three straight
	// squares or six bends. The counter starts above the limit so that the first suitable square
	// gets a sign.
	uint8 const limit = (uint8)(2 * o.spacing);
	uint8 counter = (uint8)(limit + 1);
	sint64 costs = 0;  // many dear signals pass 32 bits
	directions.clear();

	// Never put on the map: it only lends its images to the markers and is deleted at the end.
	roadsign_t* const image_sign = besch->is_signal_type() ? new signal_t(welt, sp, koord3d::invalid, 0, besch)
	                                                        : new roadsign_t(welt, sp, koord3d::invalid, 0, besch);
	image_sign->set_flag(ding_t::off_map);
	bool const directional_route = besch->is_signal_type() || besch->is_single_way() || besch->is_choose_sign();
	uint16 const remover_image = werkzeug_t::general_tool.get_count() > 1 ? werkzeug_t::general_tool[1]->cursor_image
	                                                                       : (uint16)0xFFFF;
	uint32 const n = positions.get_count();
	for (uint32 i = 0; i < n; i++) {
		grund_t* const gr = welt->lookup(positions[i]);
		weg_t* const way = gr ? sign_way(gr) : nullptr;
		if (!way) {
			continue;
		}
		ribi_t::ribi d = way->get_ribi_unmasked();
		// Drops the direction of travel: going north on a north-south way leaves south. The last
		// square has no next one and uses the step that led to it, which is why a route of one
		// square is left out.
		if (directional_route && ribi_t::is_twoway(d) && n > 1) {
			koord const step = i + 1 < n ? positions[i + 1].get_2d() - positions[i].get_2d()
			                             : positions[i].get_2d() - positions[i - 1].get_2d();
			d = (ribi_t::ribi)(d & ~ribi_from_koord(step));
		}
		roadsign_t* const s = sign_on(gr);
		// The first and last squares count as straight because they lack a neighbour on one side;
		// testing them first also keeps the indices below within the list.
		bool const straight = i == 0 || i + 1 == n ||
		                      ribi_t::ist_gerade(ribi_from_koord(positions[i - 1].get_2d(), positions[i + 1].get_2d()));
		counter = (uint8)(counter + (straight ? 2 : 1));
		if (counter < limit) {
			// Between two signs, a marker is set only for a sign this player may remove;
			// ist_entfernbar() returns null when nothing forbids it.
			if (o.remove_intermediate && s && !s->ist_entfernbar(sp)) {
				zeiger_t* const marker = new zeiger_t(welt, gr->get_pos(), sp);
				marker->set_bild(remover_image);
				gr->obj_add(marker);
				preview_markers.append(marker);
				directions.append(0);
				costs += s->get_besch() ? (sint64)s->get_besch()->get_preis() : 0;
			}
			continue;
		}
		// Only where the new sign could stand once the old one is gone.
		bool const replaceable = o.replace_other && s && !s->ist_entfernbar(sp) && way_takes_sign(welt, sp, gr->get_pos());
		if (!check_sign_pos(welt, sp, gr->get_pos()) || replaceable) {
			zeiger_t* const marker = new zeiger_t(welt, gr->get_pos(), sp);
			gr->obj_add(marker);
			preview_markers.append(marker);
			directions.append(d);
			// Restarted only where a sign is really planned. If the square that is due cannot take
			// one, the next suitable square gets it instead of waiting for another full spacing.
			counter = 0;
			// The image sign closes the way's directions as it turns; the
			// way gets back its own, whatever kind of sign stands there.
			ribi_t::ribi const mask = way->get_ribi_maske();
			image_sign->set_pos(gr->get_pos());
			image_sign->set_dir(d);
			marker->set_after_bild(image_sign->get_after_bild());
			marker->set_bild(image_sign->get_bild());
			image_sign->set_dir(s ? s->get_dir() : 0);
			way->set_ribi_maske(mask);
			// A sign of the same kind is merely turned and adds nothing. Another kind adds the new
			// price and its own, as it has to be removed first.
			if (!s) {
				costs += (sint64)besch->get_preis();
			}
			else if (s->get_besch() != besch) {
				costs += (sint64)besch->get_preis() + (s->get_besch() ? (sint64)s->get_besch()->get_preis() : 0);
			}
		}
	}
	delete image_sign;
	win_set_fixed_tooltip(tooltip_with_price("Building costs estimates", costs));
}


char const* wkz_roadsign_t::perform_work(karte_t* const welt, spieler_t* const sp, koord3d const& start,
                                         koord3d const& end)
{
	read_default_param(sp);
	if (besch && !timeline_allows(welt, sp, besch)) {
		return "";
	}
	if (end == koord3d::invalid || end == start) {
		// A second click on its start: the start came with the command and
		// was rated by the copy that sent it only.
		if (char const* const refusal = check_sign_pos(welt, sp, start)) {
			return refusal;
		}
		return place_sign(welt, sp, welt->lookup(start));
	}
	// The plan is worked out afresh from start and end with the settings just read from the
	// parameter, then carried out marker by marker.
	mark_tiles(welt, sp, start, end);
	signal_info const o = get_signal_options(sp);
	uint32 i = 0;
	for (zeiger_t* const marker : preview_markers) {
		uint8 const d = i < directions.get_count() ? directions[i] : 0;
		i++;
		grund_t* const gr = welt->lookup(marker->get_pos());
		weg_t* const way = gr ? sign_way(gr) : nullptr;
		if (!way) {
			continue;
		}
		if (d != 0) {
			char const* text = place_sign(welt, sp, gr);
			// The old sign goes only after a first attempt was refused, so one of the same kind is
			// kept and turned instead of being rebuilt.
			if (text && o.replace_other) {
				roadsign_t* const s = sign_on(gr);
				if (s && !s->ist_entfernbar(sp)) {
					s->entferne(sp);
					delete s;
					text = place_sign(welt, sp, gr);
				}
			}
			if (text) {
				return text;
			}
			if (roadsign_t* const s = sign_on(gr)) {
				// place_sign() gives a new signal both directions and turns a standing one a step
				// onward, so the planned direction has to be set afterwards.
				s->set_dir(d);
			}
		}
		else if (roadsign_t* const s = sign_on(gr); s && !s->ist_entfernbar(sp)) {
			s->entferne(sp);
			delete s;
		}
		// Needed after a removal or a change of direction too, neither of which refreshes the
		// flags in the branches above.
		way->update_sign_flags();
		gr->calc_bild();
	}
	clear_markers(true);
	// Emptied together with the markers, since the two lists are matched by index.
	directions.clear();
	return nullptr;
}
