#ifndef GUI_SPRACHENGUI_H
#define GUI_SPRACHENGUI_H

#include "../tpl/vector_tpl.h"
#include "../utils/cbuffer.h"
#include "components/button.h"
#include "components/gui_divider.h"
#include "components/gui_image.h"
#include "components/gui_textarea.h"
#include "gui_frame.h"

/**
 * The choice of the language of all texts: an explanation, the skin's flag
 * picture and one check button per loaded language in two columns sorted
 * by name. Choosing one switches the translator and its font and number
 * formats at once; a language without a usable font is listed disabled.
 */
class sprachengui_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr sint32 MAGIC = 2;

	sprachengui_t();
	~sprachengui_t() override;

	char const* get_hilfe_datei() const override { return "language.txt"; }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	// The current language's font and number formats.
	static void init_font_and_numbers();

	struct language_button_t
	{
		button_t* button;
		int id;
	};
	vector_tpl<language_button_t> const& get_buttons() const { return buttons; }
	gui_image_t const& get_flags() const { return flags; }
	gui_divider_t const& get_divider() const { return divider; }

private:
	cbuffer_t explanation;
	gui_textarea_t text;
	gui_image_t flags;
	vector_tpl<language_button_t> buttons;
	gui_divider_t divider;
};

#endif
