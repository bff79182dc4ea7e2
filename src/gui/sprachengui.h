#ifndef GUI_SPRACHENGUI_H
#define GUI_SPRACHENGUI_H

#include "../tpl/vector_tpl.h"
#include "components/button.h"
#include "gui_frame.h"

/**
 * The choice of the language of all texts: one check button per loaded
 * language in two columns sorted by name. Choosing one switches the
 * translator and its font and number formats at once.
 */
class sprachengui_t : public gui_frame_t, public action_listener_t
{
public:
	sprachengui_t();
	~sprachengui_t() override;

	char const* get_hilfe_datei() const override { return "language.txt"; }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;
	void zeichnen(koord pos, koord size) override;

	// The current language's font and number formats.
	static void init_font_and_numbers();

	struct language_button_t
	{
		button_t* button;
		int id;
	};
	vector_tpl<language_button_t> const& get_buttons() const { return buttons; }

private:
	vector_tpl<language_button_t> buttons;
	char const* explanation;
};

#endif
