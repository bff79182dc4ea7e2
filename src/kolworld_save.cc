// Writing a whole world into a savegame.

#include "kolworld.h"
#include "kolfab.h"
#include "kolcity.h"
#include "bauer/vehikelbauer.h"
#include "kollinemgmt.h"

#include <cstdio>

#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "gui/kolwin.h"
#include "gui/news_sink.h"
#include "dataobj/scenario.h"
#include "kolconvoi.h"
#include "kolhalt.h"
#include "kolintr.h"
#include "kolmesg.h"
#include "player/spieler.h"
#include "utils/log.h"

namespace {

char const* const save_who = "karte_t::speichern(loadsave_t *file)";

} // namespace


bool karte_t::speichern(char const* filename, loadsave_t::mode_t mode, char const* version, bool silent)
{
	// No synchronous step may run while the world is written: the record
	// would mix two states of the world.
	interrupt_hold_t const hold;
	last_save_name = filename;
	program_log->message("karte_t::speichern()", "saving game to '%s'", filename);

	// The stream writes a temporary file in the target's folder and renames
	// it over the target only when everything was written, so a failed save
	// never costs the previous savegame.
	loadsave_t file;
	char const* const pak = umgebung_t::pak_file_path.c_str();
	bool saved = false;
	if (!file.wr_open(filename, mode, pak && *pak ? pak : "pak/", version)) {
		news_sink_t::show_plain("Kann Spielstand\nnicht speichern.\n");
		program_log->error("karte_t::speichern()", "cannot open file for writing! check permissions!");
	}
	else {
		speichern(&file, silent);
		if (char const* const error = file.close()) {
			program_log->error("karte_t::speichern()", "cannot write '%s': %s", filename, error);
			char buf[640];
			snprintf(buf, sizeof(buf), translator::translate("Error during saving:\n%s"), error);
			news_sink_t::show_timed(buf);
		}
		else {
			saved = true;
			if (!silent) {
				news_sink_t::show_timed("Spielstand wurde\ngespeichert!\n");
				settings.set_filename(filename);
			}
		}
	}
	stamp_loop_time();
	return saved;
}


bool karte_t::factories_lie_as_built() const
{
	for (fabrik_t const* const fab : fab_list) {
		if (fab->lies_across_its_layout()) {
			return false;
		}
	}
	return true;
}


void karte_t::speichern(loadsave_t* file, bool silent)
{
	program_log->message(save_who, "start");

	// Buildings that cannot be drawn in this rotation set the flags while
	// the map turns; find a rotation that suits them.
	bool rotated = false;
	for (int i = 0; i < 4 && nosave_warning; i++) {
		rotate90();
		rotated = true;
	}
	if (nosave_warning) {
		for (int i = 0; i < 4 && nosave; i++) {
			rotate90();
			rotated = true;
		}
		if (nosave) {
			program_log->error(save_who, "Map cannot be saved in any rotation!");
			news_sink_t::show_plain("Map may be not saveable in any rotation!");
		}
	}
	if (nosave_warning) {
		program_log->error(save_who, "Some buildings may be broken by saving!");
	}
	// Loading builds the factories' buildings again from their records: one
	// that cannot turn must lie as its layout does, or it would be built
	// across other squares. A quarter turn lays all such ones the other way.
	if (!factories_lie_as_built()) {
		rotate90();
		rotated = true;
		if (!factories_lie_as_built()) {
			program_log->error(save_who, "Some factories lie across their layouts in every rotation!");
		}
	}

	file->set_buffered(true);
	uint32 const version = file->get_version();

	// Settings as loading will take them: empty slots are empty and inactive
	// whatever they had, a player's flag is the player's own. The slots and
	// the city count go back afterwards: a save must not change the game.
	uint8 types[MAX_PLAYER_COUNT];
	bool active[MAX_PLAYER_COUNT];
	for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++) {
		types[i] = settings.get_player_type(i);
		active[i] = settings.get_player_active(i);
		if (!spieler[i]) {
			settings.set_player_type(i, 0);
		}
		settings.set_player_active(i, spieler[i] && spieler[i]->is_active());
	}
	sint32 const towns = settings.get_anzahl_staedte();
	settings.set_anzahl_staedte((sint32)staedte.get_count());
	// The water level is the world's own: the climate window of a running
	// game writes the settings' one for a later world, and loading takes
	// the record's.
	sint16 const water = settings.get_grundwasser();
	settings.set_grundwasser(grundwasser);
	settings.rdwr(file);
	settings.set_anzahl_staedte(towns);
	settings.set_grundwasser(water);
	for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++) {
		settings.set_player_type(i, types[i]);
		settings.set_player_active(i, active[i]);
	}

	file->rdwr_i32(ticks);
	file->rdwr_i32(last_month);
	file->rdwr_i32(last_year);
	if (version >= 102003) {
		bool rules = umgebung_t::network_game;
		file->rdwr_bool(rules);
		if (rules) {
			// Every copy of a network game grows its cities and pays its
			// convoys by the server's rules, not by its own files.
			stadt_t::rules().rdwr(file);
			if (version > 102003) {
				vehikelbauer_t::rdwr_speedbonus(file);
			}
		}
	}

	for (stadt_t* const s : staedte) {
		s->rdwr(file);
		if (silent) {
			INT_CHECK("kolworld_save");
		}
	}
	program_log->message(save_who, "saved cities ok");

	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			plan[x + y * size.x].rdwr(this, file, koord(x, y));
		}
		if (silent) {
			INT_CHECK("kolworld_save");
		}
	}
	program_log->message(save_who, "saved tiles");

	if (version < 102002) {
		size_t const corners = (size_t)(size.x + 1) * (size_t)(size.y + 1);
		for (size_t i = 0; i < corners; i++) {
			file->rdwr_i8(corner_heights[i]);
		}
		program_log->message(save_who, "saved hgt");
	}

	sint32 fabs = (sint32)fab_list.get_count();
	file->rdwr_i32(fabs);
	for (fabrik_t* const fab : fab_list) {
		fab->rdwr(file);
		if (silent) {
			INT_CHECK("kolworld_save");
		}
	}
	program_log->message(save_who, "saved fabs");

	if (version > 82003 && version <= 88002) {
		// These versions keep the lines in the world: player 0's are the ones written.
		if (spieler[0]) {
			spieler[0]->get_line_management().rdwr(this, file, spieler[0]);
		}
		else {
			kollinemgmt_t none(this);
			none.rdwr(this, file, nullptr);
		}
	}

	sint32 halts = (sint32)haltestelle_t::get_alle_haltestellen().get_count();
	file->rdwr_i32(halts);
	for (halthandle_t const& h : haltestelle_t::get_alle_haltestellen()) {
		h->rdwr(file);
	}
	program_log->message(save_who, "saved stops");

	if (version >= 101000) {
		uint16 convoys = (uint16)convoy_list.get_count();
		file->rdwr_i16(convoys);
	}
	// Copied: saving applies pending line changes, which may touch the list.
	vector_tpl<convoihandle_t> const convoys = convoy_list;
	for (convoihandle_t const& cnv : convoys) {
		// Such games hold players 0 to 7 only: a convoy of a later slot
		// would name a player the game cannot have.
		if (cnv.is_bound() && (version >= 101000 || sp2num(cnv->get_besitzer()) < 8)) {
			cnv->rdwr(file);
		}
	}
	if (version < 101000) {
		file->wr_obj_id("Ende Convois");
	}
	if (silent) {
		INT_CHECK("kolworld_save");
	}
	program_log->message(save_who, "saved %i convois", (int)convoy_list.get_count());

	if (version >= 101000) {
		for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++) {
			if (spieler[i]) {
				spieler[i]->rdwr(file);
			}
		}
	}
	else {
		// Slots 0 to 7, each with a record: at these versions every kind
		// of player writes only the player's own record, so an empty slot
		// writes that of a new player.
		for (uint8 i = 0; i < 8; i++) {
			if (spieler[i]) {
				spieler[i]->rdwr(file);
				continue;
			}
			// The stand-in takes the slot's fixed colours: random ones would
			// draw from the world's generator, and a save must leave the
			// world as it was.
			bool const random_colours = settings.random_player_colors;
			settings.random_player_colors = false;
			spieler_t stand_in(this, i);
			settings.random_player_colors = random_colours;
			stand_in.rdwr(file);
		}
	}
	program_log->message(save_who, "saved players");

	if (version > 102004) {
		message->rdwr(file);
	}
	program_log->message(save_who, "saved messages");

	sint32 view_x = world_position.x;
	sint32 view_y = world_position.y;
	file->rdwr_i32(view_x);
	file->rdwr_i32(view_y);

	if (version >= 99018) {
		for (int y = 0; y < MAX_WORLD_HISTORY_YEARS; y++) {
			for (int c = 0; c < MAX_WORLD_COST; c++) {
				file->rdwr_i64(finance_history_year[y][c]);
			}
		}
		for (int m = 0; m < MAX_WORLD_HISTORY_MONTHS; m++) {
			for (int c = 0; c < MAX_WORLD_COST; c++) {
				file->rdwr_i64(finance_history_month[m][c]);
			}
		}
	}

	scenario->rdwr(file);

	file->rdwr_i8(active_player_nr);
	rdwr_all_win(file);

	file->set_buffered(false);
	if (rotated) {
		update_map();
	}
}
