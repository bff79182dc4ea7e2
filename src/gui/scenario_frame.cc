#include "scenario_frame.h"

#include <cstdio>
#include <cstdlib>

#include "../dataobj/scenario.h"
#include "../dataobj/translator.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/plain_file.h"
#include "kolwin.h"
#include "news_img.h"
#include "scenario_info.h"

namespace {

// The two folders, kept for the program's run as the base keeps pointers.
cbuffer_t& addon_scenarios()
{
	static cbuffer_t buffer;
	return buffer;
}

cbuffer_t& set_scenarios()
{
	static cbuffer_t buffer;
	return buffer;
}

char info_text[1024];

} // namespace


scenario_frame_t::scenario_frame_t(karte_t* const welt_) :
	savegame_frame_t(nullptr, true, nullptr, false), welt(welt_)
{
	addon_scenarios().clear();
	addon_scenarios().append(scenario_t::scenarios_folder(true).c_str());
	set_scenarios().clear();
	set_scenarios().append(scenario_t::scenarios_folder(false).c_str());
	add_folder(addon_scenarios().get_str());
	add_folder(set_scenarios().get_str());
	set_name(translator::translate("Load scenario"));
	set_focus(nullptr);
}


bool scenario_frame_t::accept_file(char const* const full_path, char const*)
{
	cbuffer_t script;
	script.printf("%s/scenario.nut", full_path);
	FILE* const f = fopen_plain(script.get_str(), "rb");
	if (!f) {
		return false;
	}
	fclose(f);
	return true;
}


char const* scenario_frame_t::get_file_info(char const* const full_path)
{
	char* const name = name_part(full_path, false);
	snprintf(info_text, sizeof(info_text), "%s", name);
	free(name);
	return info_text;
}


void scenario_frame_t::file_action(char const* const full_path)
{
	// Loading the map closes every window, this one too: nothing of it is
	// used once the scenario has begun.
	karte_t* const world = welt;
	char* const folder = folder_part(full_path);
	char* const name = name_part(full_path, true);
	scenario_t* const scenario = new scenario_t(world);
	char const* const err = scenario->init(folder, name, world);
	free(folder);
	free(name);
	if (err) {
		win_open_new(new news_img(err), WIN_PLAIN, -1);
		// A map that loaded already may have taken the scenario over.
		if (world->get_scenario() != scenario) {
			delete scenario;
		}
		return;
	}
	world->set_paused(false);
	win_close_magic(scenario_info_t::MAGIC);
	scenario_info_t* const info = new scenario_info_t(world);
	if (win_open(info, WIN_PLAIN, scenario_info_t::MAGIC) < 0) {
		delete info;
	}
}


bool scenario_frame_t::del_action(char const* const full_path)
{
	file_action(full_path);
	return true;
}
