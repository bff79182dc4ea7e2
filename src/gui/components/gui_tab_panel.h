#ifndef GUI_COMPONENTS_GUI_TAB_PANEL_H
#define GUI_COMPONENTS_GUI_TAB_PANEL_H

#include "button.h"

class bild_besch_t;
class skin_besch_t;

/**
 * Pages below a row of tab headers; only the active page is drawn and
 * takes events. A header shows a text or a skin image. Clicking a header
 * reports its index; ctrl with page up or down steps through the pages.
 * Headers wider than the panel get two arrows that shift the row by one.
 * The pages are not owned.
 */
class gui_tab_panel_t : public gui_action_creator_t, public action_listener_t, public gui_komponente_t
{
public:
	struct tab
	{
		tab() = default;
		tab(gui_komponente_t* c, char const* t, bild_besch_t const* i, char const* tip) :
			component(c), title(t), image(i), tooltip(tip)
		{
		}
		gui_komponente_t* component = nullptr;
		char const* title = nullptr;  // shown untranslated; null for an image header
		bild_besch_t const* image = nullptr;
		char const* tooltip = nullptr;
		sint16 width = 0;
	};

	gui_tab_panel_t();

	// With a skin the header shows its image 0 and the title is dropped.
	void append_tab(gui_komponente_t* component, char const* title, skin_besch_t const* skin = nullptr,
	                char const* tooltip = nullptr);
	void clear_tabs();
	gui_komponente_t* get_tab(uint8 i) const;
	gui_komponente_t* get_aktives_tab() const { return get_tab((uint8)active_tab); }
	int get_active_tab_index() const;
	// No listener hears it.
	void set_active_tab_index(int i);
	int get_count() const { return (int)tabs.get_count(); }
	koord get_header_size() const { return header_size; }
	int get_first_tab() const { return first_tab; }

	bool action_triggered(gui_action_creator_t* sender, value_t value) override;
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;
	void set_groesse(koord size) override;
	bool is_focusable() override;
	gui_komponente_t* get_focus() override;
	koord get_focus_pos() override;

private:
	bool arrows_shown() const { return groesse.x < header_size.x || first_tab > 0; }
	bool arrow_event(button_t& arrow, event_t const* ev);
	void draw_header(tab const& t, bool active, int tx, int y) const;
	void register_tooltip(koord p);
	static int header_text_width(tab const& t);

	slist_tpl<tab> tabs;
	sint32 active_tab = 0;
	sint32 first_tab = 0;
	koord header_size{ 8, 18 };
	button_t left_arrow;
	button_t right_arrow;
};

#endif
