#include "scenario.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../gui/kolwin.h"
#include "../gui/scenario_info.h"
#include "../kolmesg.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../script/api/api.h"
#include "../script/dynamic_string.h"
#include "../script/script_vm.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"
#include "../utils/month_count.h"
#include "../utils/plain_file.h"
#include "loadsave.h"
#include "network.h"
#include "network_socket_list.h"
#include "nwc_scenario.h"
#include "scenario_forbidden.h"
#include "translator.h"
#include "umgebung.h"

namespace {

enum { INFO_WINDOW_MAGIC = 163 };

bool is_network_server()
{
	return umgebung_t::network_game && network_is_server();
}

bool is_network_client()
{
	return umgebung_t::network_game && !network_is_server();
}

// A relative path that stays inside its folder: not absolute, no way up.
bool is_inside_folder(char const* path)
{
	return path && *path && path[0] != '/' && path[0] != '\\' && !strstr(path, "..") && !strchr(path, ':');
}

} // namespace


scenario_t::scenario_t(karte_t* world) : world(world)
{
	clear_language_files();
}


scenario_t::~scenario_t()
{
	for (forbidden_t* rule : rules) {
		delete rule;
	}
	rules.clear();
	for (forbidden_t* rule : held_rules) {
		delete rule;
	}
	delete script;
	clear_language_files();
}


void scenario_t::set_script(uint16 scripted_kind, script_vm_t* host)
{
	if (host != script) {
		delete script;
		script = host;
	}
	kind = scripted_kind;
}


char const* scenario_t::get_script_error() const
{
	if (!script) {
		return nullptr;
	}
	char const* const error = script->get_error();
	return error && *error ? error : nullptr;
}


bool scenario_t::is_valid_name(char const* name)
{
	return name && *name && !strchr(name, '/') && !strchr(name, '\\') && strcmp(name, ".") != 0
	       && strcmp(name, "..") != 0;
}


plainstring scenario_t::scenarios_folder(bool addons)
{
	char const* const pak = umgebung_t::pak_file_path.c_str() ? umgebung_t::pak_file_path.c_str() : "";
	cbuffer_t folder;
	if (addons) {
		folder.printf("addons/%sscenario/", pak);
	}
	else {
		umgebung_t::append_pak_path(folder, pak, "scenario/");
	}
	return plainstring(folder.get_str());
}


bool scenario_t::load_script(char const* filename)
{
	script_vm_t* const host = new script_vm_t();
	delete script;
	script = host;
	script_api::export_global_constants(host->get_vm());
	cbuffer_t base;
	base.printf("%sscript/scenario_base.nut", umgebung_t::program_dir.get_str());
	if (char const* const err = host->run_file(base.get_str())) {
		program_log->error("scenario_t::load_script", "error [%s] calling %s", err, base.get_str());
		return false;
	}
	export_all_classes(host->get_vm(), world);
	if (char const* const err = host->run_file(filename)) {
		program_log->error("scenario_t::load_script", "error [%s] calling %s", err, filename);
		return false;
	}
	return true;
}


char const* scenario_t::init(char const* scenarios_folder, char const* name, karte_t* w)
{
	world = w;
	scenario_name = name;
	cbuffer_t path;
	path.printf("%s%s/", scenarios_folder, name);
	scenario_path = path.get_str();

	cbuffer_t script_file;
	script_file.printf("%sscenario.nut", scenario_path.c_str());
	if (!load_script(script_file.get_str())) {
		program_log->warning("scenario_t::init", "could not load script file %s", script_file.get_str());
		return "Loading scenario script failed";
	}
	plainstring map_file;
	if (char const* const err = script->call_function("get_map_file", map_file)) {
		program_log->warning("scenario_t::init", "error [%s] calling get_map_file", err);
		return "No scenario map specified";
	}
	// The map is a file inside the scenario's folder, never one elsewhere.
	if (!is_inside_folder(map_file.c_str())) {
		program_log->warning("scenario_t::init", "error [%s] calling get_map_file", "not a file of the folder");
		return "No scenario map specified";
	}
	cbuffer_t map_path;
	map_path.printf("%s%s", scenario_path.c_str(), map_file.c_str());
	if (!world->laden(map_path.get_str())) {
		program_log->warning("scenario_t::init", "error loading savegame %s", map_path.get_str());
		return "Could not load scenario map!";
	}
	cbuffer_t savename;
	savename.printf("%s.sve", name);
	world->get_settings().set_filename(savename.get_str());

	translator::load_files_from_folder(scenario_path.c_str(), "scenario");
	clear_language_files();
	// Texts computed for a scenario started before must not stand for this one's.
	dynamic_string::clear_cache();

	kind = SCENARIO_SCRIPTED;
	rotation = 0;
	world->set_scenario(this);
	world->get_message()->clear_all();
	sint32 const month = world->get_current_month();
	world->get_settings().set_starting_year(sint16(year_of_month_count(month)));
	world->get_settings().set_starting_month(sint16(month_of_month_count(month)));

	if (char const* const err = script->call_function("start")) {
		program_log->warning("scenario_t::init", "error [%s] calling start", err);
	}
	return nullptr;
}


char const* scenario_t::start(karte_t* w, char const* name)
{
	if (!is_valid_name(name)) {
		program_log->warning("scenario_t::start", "not a scenario folder name");
		return "Loading scenario script failed";
	}
	// The user's add-ons first, as with every other kind of data.
	plainstring folder = scenarios_folder(true);
	cbuffer_t probe;
	probe.printf("%s%s/scenario.nut", folder.c_str(), name);
	if (FILE* const f = fopen_plain(probe.get_str(), "rb")) {
		fclose(f);
	}
	else {
		folder = scenarios_folder(false);
	}
	scenario_t* const scenario = new scenario_t(w);
	char const* const err = scenario->init(folder.c_str(), name, w);
	if (err) {
		if (w->get_scenario() != scenario) {
			delete scenario;
		}
		return err;
	}
	return nullptr;
}


void scenario_t::step()
{
	if (!script) {
		if (is_network_client() && win_find_magic(INFO_WINDOW_MAGIC)) {
			update_texts();
		}
		return;
	}
	send_held_rule_changes();
	uint16 won = 0;
	uint16 lost = 0;
	for (uint8 n = 0; n < 15; n++) {
		uint16 const bit = uint16(1u << n);
		if (!world->get_spieler(n) || ((won_players | lost_players) & bit)) {
			continue;
		}
		sint32 percent = 0;
		if (script->call_function("is_scenario_completed", percent, n) != nullptr) {
			percent = 0;
		}
		if (spieler_t* const sp = world->get_spieler(n)) {
			sp->store_scenario_progress(percent);
		}
		if (percent >= 100) {
			won = uint16(won | bit);
		}
		else if (percent < 0) {
			lost = uint16(lost | bit);
		}
	}
	mark_won_lost(won, lost);
	if (is_network_server() && (won || lost)) {
		nwc_scenario_t* const cmd = new nwc_scenario_t();
		cmd->request = nwc_scenario_t::UPDATE_WON_LOST;
		cmd->won_mask = won;
		cmd->lost_mask = lost;
		network_send_to_all_clients(cmd, true);
	}
	if (win_find_magic(INFO_WINDOW_MAGIC)) {
		update_texts();
	}
}


void scenario_t::mark_won_lost(uint16 won, uint16 lost)
{
	if (won) {
		won_players = uint16(won_players | won);
		lost = uint16(~won);
	}
	if (lost) {
		lost_players = uint16(lost_players | lost);
	}
	spieler_t const* const active = world->get_active_player();
	uint16 const bit = active ? uint16(1u << (active->get_player_nr() & 15)) : 0;
	if ((won | lost) & bit) {
		asking++;
		result_text.refresh(script, active, true);
		asking--;
		open_info_win();
	}
}


void scenario_t::forget_player(uint8 const nr)
{
	if (nr >= 16) {
		return;
	}
	uint16 const kept = uint16(~(1u << nr));
	won_players = uint16(won_players & kept);
	lost_players = uint16(lost_players & kept);
}


bool scenario_t::open_info_win()
{
	scenario_info_t* info = dynamic_cast<scenario_info_t*>(win_find_magic(INFO_WINDOW_MAGIC));
	if (!info) {
		info = new scenario_info_t(world);
		if (win_open(info, WIN_PLAIN, INFO_WINDOW_MAGIC) < 0) {
			delete info;
			return true;
		}
	}
	info->open_result_tab();
	return true;
}


void scenario_t::update_texts()
{
	spieler_t const* const active = world->get_active_player();
	asking++;
	for (dynamic_string* const text : { &info_text, &goal_text, &rule_text, &result_text, &about_text, &short_description }) {
		text->refresh(script, active, false);
	}
	asking--;
}


sint32 scenario_t::player_completion(sint32 player_nr) const
{
	if (kind == SCENARIO_NONE || player_nr < 0 || player_nr > 14) {
		return 0;
	}
	if (won_players & (1u << player_nr)) {
		return 100;
	}
	if (lost_players & (1u << player_nr)) {
		return -1;
	}
	spieler_t* const sp = world->get_spieler(uint8(player_nr));
	sint32 value = 0;
	if (kind == SCENARIO_SCRIPTED) {
		value = sp ? sp->get_scenario_completion() : 0;
	}
	else {
		// A client learns the progress from the server's text of it.
		char call[40];
		snprintf(call, sizeof call, "is_scenario_completed(%d)", int(player_nr));
		char const* const text = dynamic_string::fetch_result(call, nullptr, nullptr, false);
		value = text ? sint32(strtol(text, nullptr, 10)) : 0;
		if (sp && text) {
			sp->store_scenario_progress(value);
		}
	}
	return value < 100 ? value : 100;
}


void scenario_t::rdwr(loadsave_t* file)
{
	file->rdwr_i16(kind);
	if (file->get_version() <= 111004) {
		uint32 old32 = 0;
		uint64 old64 = 0;
		koord old_pos(0, 0);
		file->rdwr_i32(old32);
		file->rdwr_i64(old64);
		old_pos.rdwr(file);
	}
	if (!is_scripted()) {
		if (file->is_loading()) {
			kind = SCENARIO_NONE;
		}
		return;
	}
	file->rdwr_i8(rotation);
	// Quarter turns: a damaged count goes round the circle as the map does.
	rotation &= 3;
	file->rdwr_i16(won_players);
	file->rdwr_i16(lost_players);
	file->rdwr_str(scenario_name);
	if (file->is_loading()) {
		// Texts computed for the game played before must not stand for this one's.
		dynamic_string::clear_cache();
	}

	if (kind == SCENARIO_SCRIPTED) {
		plainstring persistent;
		if (!file->is_loading()) {
			// The world is half written: the script must not change it now.
			asking++;
			if (!script || script->call_function("save", persistent) != nullptr || !persistent.c_str()) {
				persistent = "";
			}
			asking--;
			program_log->warning("scenario_t::rdwr", "write persistent scenario data: %s", persistent.c_str());
			// A savegame text holds only so much: a cut one would load wrong,
			// a longer one not at all, so the save fails instead.
			size_t const length = strlen(persistent.c_str());
			size_t const most = file->is_xml() ? loadsave_t::max_xml_text : loadsave_t::max_binary_text;
			if (length > most) {
				file->set_error("scenario_t::rdwr", "persistent scenario data too long for this savegame (%u bytes, at most %u)",
					unsigned(length), unsigned(most));
			}
		}
		file->rdwr_str(persistent);
		if (file->is_loading()) {
			program_log->warning("scenario_t::rdwr", "loaded persistent scenario data: %s", persistent.c_str());
			if (is_network_client()) {
				kind = SCENARIO_SCRIPTED_REMOTE;
				delete script;
				script = nullptr;
			}
			else {
				load_script_of_savegame(persistent.c_str());
			}
		}
	}

	uint32 count = rules.get_count();
	if (file->is_loading()) {
		for (forbidden_t* rule : rules) {
			delete rule;
		}
		rules.clear();
		// The saved rules stand for what the script's loading changed before
		// them, as where the changes were made at once.
		for (forbidden_t* rule : held_rules) {
			delete rule;
		}
		held_rules.clear();
		held_forbids.clear();
	}
	file->rdwr_i32(count);
	if (file->is_loading()) {
		// No scenario holds more rules: a larger count is damage.
		if (count > MAX_RULES) {
			file->set_error("scenario_t::rdwr", "%u rules", unsigned(count));
			return;
		}
		for (uint32 i = 0; i < count && !file->is_error(); i++) {
			forbidden_t* const rule = new forbidden_t(forbidden_t::tool_rule, 255, 0, -1);
			rule->rdwr(file);
			if (file->is_error()) {
				delete rule;
				break;
			}
			// In order whatever the file's order: the checks search the list.
			rules.insert_ordered(rule, forbidden_t::compare);
		}
	}
	else {
		for (forbidden_t* rule : rules) {
			rule->rdwr(file);
		}
	}

	if (file->is_loading() && kind == SCENARIO_SCRIPTED && !rdwr_failed && !file->is_error()) {
		if (char const* const err = script->call_function("resume_game")) {
			program_log->warning("scenario_t::rdwr", "error [%s] calling resume_game", err);
			rdwr_failed = true;
		}
	}
}


void scenario_t::load_script_of_savegame(char const* persistent)
{
	if (!is_valid_name(scenario_name.c_str())) {
		// A savegame names its scenario; it never points elsewhere.
		program_log->warning("scenario_t::rdwr", "could not load script file %s", "(not a scenario name)");
		rdwr_failed = true;
		delete script;
		script = nullptr;
		return;
	}
	cbuffer_t file_name;
	bool loaded = false;
	for (bool const addons : { true, false }) {
		cbuffer_t path;
		path.printf("%s%s/", scenarios_folder(addons).c_str(), scenario_name.c_str());
		scenario_path = path.get_str();
		file_name.clear();
		file_name.printf("%sscenario.nut", scenario_path.c_str());
		if (load_script(file_name.get_str())) {
			loaded = true;
			break;
		}
	}
	if (!loaded) {
		program_log->warning("scenario_t::rdwr", "could not load script file %s", file_name.get_str());
		rdwr_failed = true;
		return;
	}
	// An error the script's top level met and caught already stands as the
	// host's error text: only one of the saved data's own run fails the load,
	// the one caught stays for the error log.
	plainstring const earlier(script->get_error());
	script->set_error(nullptr);
	if (char const* const err = script->run_string(persistent)) {
		program_log->warning("scenario_t::rdwr", "error [%s] evaluating persistent scenario data", err);
		rdwr_failed = true;
	}
	else {
		script->set_error(earlier.c_str());
	}
	// A server reloading its own game for a joining client holds the
	// scenario's translations already. The languages keep every text for
	// the whole run, so reading them at each join would keep a copy more.
	if (!umgebung_t::reload_for_sync) {
		translator::load_files_from_folder(scenario_path.c_str(), "scenario");
	}
}
