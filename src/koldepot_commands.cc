/*
 * Answers whether a depot may be removed, manages its window, finds the neighbouring depot in map
 * order and sends changes as text commands. The window is looked up each time by a magic number
 * made from the depot, so no pointer to it is kept that could go stale. A change goes from
 * run_change_tool through format_command to the tool, which runs for the depot's owner.
 */
#include "koldepot.h"

#include "gui/depot_frame.h"
#include "gui/kolwin.h"
#include "kolconvoi.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/cbuffer.h"

char const* depot_t::ist_entfernbar(spieler_t const* const sp)
{
	// Player number 1 may pass for any owner's depot, but the checks for vehicles below still hold
	// for that player. A null sp passes only where the depot has no owner.
	if (sp != get_besitzer() && (sp == nullptr || sp->get_player_nr() != 1)) {
		return "Das Feld gehoert\neinem anderen Spieler\n";
	}
	if (!vehicles.empty()) {
		return "There are still vehicles\nstored in this depot!\n";
	}
	// Convoys without vehicles do not stand in the way of removal.
	for (convoihandle_t const cnv : convois) {
		if (cnv.is_bound() && cnv->get_vehikel_anzahl() > 0) {
			return "There are still vehicles\nstored in this depot!\n";
		}
	}
	return nullptr;
}


void depot_t::zeige_info()
{
	sint32 const magic = win_magic_of(this);
	if (gui_frame_t* const open = win_find_magic(magic)) {
		win_raise(open, false);
		return;
	}
	depot_frame_t* const win = new depot_frame_t(this);
	// A negative result means the window was not opened, so the frame is still ours to delete.
	if (win_open(win, WIN_PLAIN, magic) < 0) {
		delete win;
	}
}


depot_frame_t* depot_t::get_window() const
{
	gui_frame_t* const win = win_find_magic(win_magic_of(this));
	return win && win_is_shown(win) ? dynamic_cast<depot_frame_t*>(win) : nullptr;
}


void depot_t::rebuild_window_lists()
{
	if (depot_frame_t* const win = get_window()) {
		win->build_vehicle_lists();
	}
}


void depot_t::format_command(cbuffer_t& buf, char const cmd, convoihandle_t const cnv, char const* const text) const
{
	buf.clear();
	buf.printf("%c,%s,%hu", cmd, get_pos().get_str(), cnv.get_id());
	if (text != nullptr) {
		buf.printf(",%s", text);
	}
}


void depot_t::rebuild_all_window_lists()
{
	for (depot_t* const dep : all_depots) {
		dep->rebuild_window_lists();
	}
}


namespace {

// The order of the next and previous buttons: x + 8192 y, then z.
sint64 depot_key(koord3d const& p)
{
	// Squares sort row by row while x stays below 8192: (3,2) gives 16387, (5,2) gives 16389 and
	// (1,3) gives 24577.
	return (sint64)p.x + 8192 * (sint64)p.y;
}

bool ordered_before(sint64 key_a, sint8 z_a, sint64 key_b, sint8 z_b)
{
	return key_a < key_b || (key_a == key_b && z_a < z_b);
}

// The bound of the forward search lies at the water level.
sint8 owner_world_water(spieler_t const* owner)
{
	return owner && owner->get_welt() ? owner->get_welt()->get_grundwasser() : (sint8)0;
}

}  // namespace


depot_t* depot_t::find_depot(koord3d const start, typ const depot_typ, spieler_t const* const owner, bool const forward)
{
	sint64 const start_key = depot_key(start);
	depot_t* found = nullptr;
	// The best so far starts as an exclusive bound, and each hit narrows it towards start. Forward
	// from key 16387, a depot at 24577 gives way to one at 16389. The search does not wrap round:
	// past the last depot the result is null.
	sint64 best_key = forward ? 134217727 : -1;
	sint8 best_z = forward ? owner_world_water(owner) : (sint8)-1;
	for (depot_t* const d : all_depots) {
		koord3d const p = d->get_pos();
		if (d->get_typ() != depot_typ || d->get_besitzer() != owner || p == start) {
			continue;
		}
		sint64 const key = depot_key(p);
		bool const better = forward
			? ordered_before(start_key, start.z, key, p.z) && ordered_before(key, p.z, best_key, best_z)
			: ordered_before(key, p.z, start_key, start.z) && ordered_before(best_key, best_z, key, p.z);
		if (better) {
			found = d;
			best_key = key;
			best_z = p.z;
		}
	}
	return found;
}


void depot_t::run_change_tool(char const cmd, convoihandle_t const cnv, char const* const text)
{
	cbuffer_t buf;
	format_command(buf, cmd, cnv, text);
	run_tool_once(get_welt(), wkz_change_depot_t::tool_id, buf.get_str(), get_besitzer());
}
