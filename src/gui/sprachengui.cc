#include "sprachengui.h"

#include <cstring>
#include <unistd.h>

#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolfont.h"
#include "../kolgraph16.h"
#include "../utils/log.h"
#include "../utils/plain_file.h"

namespace {

char const* const who = "sprachengui_t::sprachengui_t()";
constexpr sint16 WIDTH = 220;

void change_to(char const* folder)
{
	if (folder && *folder && chdir(folder) != 0) {
		program_log->warning("sprachengui_t", "cannot change to %s", folder);
	}
}

// A language file names its font inside the font folder: a name that is
// absolute or climbs out of the folder would read any file as a font.
bool refuse_outside_font(char const* caller, char const* name)
{
	if (stays_in_folder(name)) {
		return false;
	}
	program_log->warning(caller, "font name '%s' leaves the font folder; not loaded", name);
	return true;
}

// The name a language is listed by: its own, or its code when the name line
// of its file is blank, so that its button still says which language it is.
char const* shown_name(translator::lang_info const& lang)
{
	for (char const* p = lang.name; p && *p; p++) {
		if ((unsigned char)*p > ' ') {
			return lang.name;
		}
	}
	return lang.iso ? lang.iso : "";
}

// Whether the language's own font loads; the font is freed again at once.
bool has_usable_font(int const index)
{
	translator::lang_info const& lang = translator::get_lang_infos()[index];
	char const* const font_name = translator::translate("PROP_FONT_FILE", index);
	if (!font_name || !*font_name || refuse_outside_font(who, font_name)) {
		program_log->warning(who, "no font found for %s", shown_name(lang));
		return false;
	}
	cbuffer_t path;
	path.printf("font/%s", font_name);
	font_type font;
	if (!load_font(&font, path.get_str())) {
		program_log->warning(who, "no font found for %s", shown_name(lang));
		return false;
	}
	if (lang.utf_encoded && font.num_chars <= 256) {
		program_log->warning(who, "Unicode language %s needs BDF fonts with most likely more than 256 characters!", shown_name(lang));
	}
	font.free_glyphs();
	return true;
}

} // namespace


sprachengui_t::sprachengui_t() :
	gui_frame_t(translator::translate("Sprachen")),
	text(&explanation),
	flags(skin_besch_t::bild_nr_of(skinverwaltung_t::symbol_flags, 0)),
	buttons((uint32)translator::get_language_count())
{
	explanation.append(translator::translate("LANG_CHOOSE\n"));
	text.set_pos(koord(GUI_MARGIN_LEFT, GUI_MARGIN_TOP));
	text.recalc_size();
	add_komponente(&text);

	sint16 const flag_width = flags.get_groesse().x;
	flags.set_pos(koord((sint16)(WIDTH - GUI_MARGIN_RIGHT - flag_width), -3));
	add_komponente(&flags);
	divider.init(koord(GUI_MARGIN_LEFT, 37), (sint16)(WIDTH - GUI_MARGIN_LEFT - flag_width - GUI_MARGIN_RIGHT - 4));
	add_komponente(&divider);
	// The rows start below the divider's line and the picture.
	sint16 const divider_bottom = divider.get_pos().y;
	sint16 const flag_bottom = (sint16)(flags.get_pos().y + flags.get_groesse().y);
	sint16 const y0 = (sint16)((divider_bottom > flag_bottom ? divider_bottom : flag_bottom) + 4);

	// The fonts are tried where the program keeps them.
	change_to(umgebung_t::program_dir.get_str());
	translator::lang_info const* const infos = translator::get_lang_infos();
	for (int i = 0; i < translator::get_language_count(); i++) {
		translator::lang_info const& lang = infos[i];
		button_t* const b = new button_t();
		b->set_no_translate(true);
		b->init(button_t::BT_CHECKBOX | button_t::BT_STATE, shown_name(lang), koord(0, 0));
		if (has_usable_font(i)) {
			b->add_listener(this);
		}
		else {
			b->disable();
		}
		int const id = translator::find_language(lang.iso);
		b->pressed = id == translator::get_language();
		uint32 at = 0;
		while (at < buttons.get_count() && strcmp(buttons[at].button->get_text(), b->get_text()) <= 0) {
			at++;
		}
		buttons.insert_at(at, language_button_t{ b, id });
	}
	uint32 const n = buttons.get_count();
	for (uint32 j = 0; j < n; j++) {
		button_t* const b = buttons[j].button;
		if (2 * j < n) {
			b->set_pos(koord(GUI_MARGIN_LEFT, (sint16)(y0 + 14 * j)));
		}
		else {
			b->set_pos(koord(GUI_MARGIN_LEFT + 110, (sint16)(y0 + 14 * (j - (n + 1) / 2))));
		}
		add_komponente(b);
	}
	change_to(umgebung_t::home_dir);
	set_fenstergroesse(koord(WIDTH, (sint16)(10 + y0 + 14 * ((n + 1) / 2 + 1))));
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


void sprachengui_t::init_font_and_numbers()
{
	char const* font_name = translator::translate("PROP_FONT_FILE");
	if (strcmp(font_name, "PROP_FONT_FILE") == 0) {
		font_name = "prop.fnt";
	}
	// The font in use stays when the language names one outside the folder.
	if (refuse_outside_font("sprachengui_t::init_font_and_numbers()", font_name)) {
		translator::apply_number_format();
		return;
	}
	change_to(umgebung_t::program_dir.get_str());
	cbuffer_t path;
	path.printf("font/%s", font_name);
	display_load_font(path.get_str());
	change_to(umgebung_t::home_dir);
	translator::apply_number_format();
}
