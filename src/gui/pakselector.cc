#include "pakselector.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolgraph16.h"
#include "../utils/cbuffer.h"
#include "kolwin.h"

namespace {

bool is_folder(char const* path)
{
	struct stat st;
	return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace


pakselector_t::pakselector_t() : gui_frame_t(translator::translate("Choose one graphics set for playing:"))
{
	set_fenstergroesse(koord(360, 100));
}


pakselector_t::~pakselector_t()
{
	for (row_t const& r : rows) {
		delete r.choose;
		delete r.addons;
		free(r.name);
	}
}


void pakselector_t::fill_list()
{
	char const* const program = umgebung_t::program_dir.get_str();
	std::vector<std::string> sets;
	if (DIR* const dir = opendir(program)) {
		while (dirent const* const e = readdir(dir)) {
			if (e->d_name[0] == '.') {
				continue;
			}
			std::string const marker = std::string(program) + e->d_name + "/ground.Outside.pak";
			if (FILE* const f = fopen(marker.c_str(), "rb")) {
				fclose(f);
				sets.push_back(e->d_name);
			}
		}
		closedir(dir);
	}
	// Listings come in no fixed order; the names give one.
	std::sort(sets.begin(), sets.end());
	sint16 y = 20;
	for (std::string const& name : sets) {
		row_t row{ strdup(name.c_str()), new button_t(), new button_t() };
		row.addons->init(button_t::BT_ROUNDBOX, "Load with addons", koord(5, y), koord(164, GUI_BUTTON_HEIGHT));
		row.addons->add_listener(this);
		row.choose->set_no_translate(true);
		row.choose->init(button_t::BT_ROUNDBOX, row.name, koord(175, y), koord(150, GUI_BUTTON_HEIGHT));
		row.choose->add_listener(this);
		cbuffer_t addon_folder;
		addon_folder.printf("%saddons/%s", umgebung_t::home_dir ? umgebung_t::home_dir : "", row.name);
		if (!is_folder(addon_folder.get_str())) {
			row.addons->set_visible(false);
			row.addons->disable();
			cbuffer_t chosen;
			chosen.printf("%s/", row.name);
			umgebung_t::pak_file_path = chosen.get_str();
		}
		add_komponente(row.addons);
		add_komponente(row.choose);
		rows.append(row);
		y = (sint16)(y + GUI_BUTTON_HEIGHT);
	}
	if (rows.get_count() > 1) {
		umgebung_t::pak_file_path = "";
	}
	set_fenstergroesse(koord(360, (sint16)(y + 3 * font_line_height + 35)));
}


void pakselector_t::choose(row_t const& row, bool const with_addons)
{
	cbuffer_t chosen;
	chosen.printf("%s/", row.name);
	umgebung_t::pak_file_path = chosen.get_str();
	umgebung_t::default_settings.set_with_private_paks(with_addons);
	win_close(this);
}


bool pakselector_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	for (row_t const& row : rows) {
		if (sender == static_cast<gui_action_creator_t*>(row.choose)) {
			choose(row, false);
			return true;
		}
		if (sender == static_cast<gui_action_creator_t*>(row.addons)) {
			choose(row, true);
			return true;
		}
	}
	return false;
}


void pakselector_t::zeichnen(koord const pos, koord const size)
{
	gui_frame_t::zeichnen(pos, size);
	display_text_proportional_len_clip(pos.x + 10, pos.y + GUI_TITLEBAR_HEIGHT + 4, get_name(), DT_ALIGN_LEFT | DT_DIRTY, 240, -1);
	display_multiline_text(pos.x + 10, pos.y + size.y - 3 * font_line_height - 4,
	                       "To avoid seeing this dialogue define a path by:\n - adding 'pak_file_path = pak/' to your dizedudo.duv\n"
	                       " - using '-objects pakxyz/' on the command line",
	                       240);
}
