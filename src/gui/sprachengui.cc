#include "sprachengui.h"

#include <cstring>
#include <unistd.h>

#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolfont.h"
#include "../kolgraph16.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"

namespace {

char const* const who = "sprachengui_t::sprachengui_t()";

void change_to(char const* folder)
{
	if (folder && chdir(folder) != 0) {
		program_log->warning("sprachengui_t", "cannot change to %s", folder);
	}
}

} // namespace


sprachengui_t::sprachengui_t() : gui_frame_t(translator::translate("Sprachen")), buttons((uint32)translator::get_language_count())
{
	explanation = translator::translate("LANG_CHOOSE\n");
	// The flag picture and the divider are drawn by zeichnen.
	int const y0 = 37 + 4;
	change_to(umgebung_t::program_dir.get_str());
	translator::lang_info const* const infos = translator::get_lang_infos();
	for (int i = 0; i < translator::get_language_count(); i++) {
		translator::lang_info const& lang = infos[i];
		button_t* const b = new button_t();
		b->set_no_translate(true);
		b->init(button_t::BT_CHECKBOX | button_t::BT_STATE, lang.name ? lang.name : lang.iso, koord(0, 0));
		char const* const font_name = translator::translate("PROP_FONT_FILE", i);
		cbuffer_t path;
		path.printf("font/%s", font_name);
		font_type font;
		if (font_name && *font_name && load_font(&font, path.get_str())) {
			if (lang.utf_encoded && font.num_chars <= 256) {
				program_log->warning(who, "Unicode language %s needs BDF fonts with most likely more than 256 characters!", lang.name);
			}
			font.free_glyphs();
			b->add_listener(this);
		}
		else {
			program_log->warning(who, "no font found for %s", lang.name ? lang.name : "");
			b->disable();
		}
		int const id = translator::find_language(lang.iso);
		b->pressed = id == translator::get_language();
		language_button_t const entry{ b, id };
		uint32 at = 0;
		while (at < buttons.get_count() && strcmp(buttons[at].button->get_text(), b->get_text()) <= 0) {
			at++;
		}
		buttons.insert_at(at, entry);
	}
	uint32 const n = buttons.get_count();
	for (uint32 j = 0; j < n; j++) {
		button_t* const b = buttons[j].button;
		if (2 * j < n) {
			b->set_pos(koord(10, (sint16)(y0 + 14 * j)));
		}
		else {
			b->set_pos(koord(10 + 110, (sint16)(y0 + 14 * (j - (n + 1) / 2))));
		}
		add_komponente(b);
	}
	change_to(umgebung_t::home_dir);
	set_fenstergroesse(koord(220, (sint16)(10 + y0 + 14 * ((n + 1) / 2 + 1))));
}


sprachengui_t::~sprachengui_t()
{
	for (language_button_t const& entry : buttons) {
		delete entry.button;
	}
}


bool sprachengui_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	for (language_button_t const& entry : buttons) {
		if (static_cast<gui_action_creator_t*>(entry.button) == sender) {
			entry.button->pressed = true;
			translator::set_language(entry.id);
			init_font_and_numbers();
		}
		else {
			entry.button->pressed = false;
		}
	}
	return true;
}


void sprachengui_t::zeichnen(koord const pos, koord const size)
{
	gui_frame_t::zeichnen(pos, size);
	int const top = pos.y + GUI_TITLEBAR_HEIGHT;
	display_multiline_text(pos.x + 10, top + 10, explanation, 240);
	display_bevel_box_clip(pos.x + 10, top + 37, 220 - 20 - 4, 0, 229, 233);
}


void sprachengui_t::init_font_and_numbers()
{
	char const* font_name = translator::translate("PROP_FONT_FILE");
	if (strcmp(font_name, "PROP_FONT_FILE") == 0) {
		font_name = "prop.fnt";
	}
	change_to(umgebung_t::program_dir.get_str());
	cbuffer_t path;
	path.printf("font/%s", font_name);
	display_load_font(path.get_str());
	change_to(umgebung_t::home_dir);
	translator::apply_number_format();
}
