#ifndef GUI_SCENARIO_INFO_H
#define GUI_SCENARIO_INFO_H

#include "components/gui_flowtext.h"
#include "components/gui_scrollpane.h"
#include "components/gui_tab_panel.h"
#include "gui_frame.h"

class dynamic_string;
class karte_t;

/**
 * "Scenario information": the texts of the running scenario's script, one
 * tab each, the script's error log when it failed, and the forbidden rules.
 * Links in the texts switch tabs ("info" .. "about") or move the view to
 * a square ("(x,y)").
 */
class scenario_info_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr sint32 MAGIC = 163;
	enum { TAB_INFO = 0, TAB_GOAL = 1, TAB_RULES = 2, TAB_RESULT = 3, TAB_ABOUT = 4 };

	explicit scenario_info_t(karte_t* welt);

	void open_result_tab();
	void resize_by(koord delta) override;
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	// Copies the scenario's changed strings (all of them when forced).
	void refresh_texts(bool forced);

	gui_tab_panel_t const& get_tabs() const { return tabs; }
	gui_flowtext_t& get_goal() { return goal; }
	gui_flowtext_t& get_info() { return info; }

private:
	enum { TEXT_COUNT = 7 };

	void refresh_text(gui_flowtext_t& text, dynamic_string& string, koord available, bool forced);
	koord available_text_size() const;
	void activate_tab(int index);
	// Moves the view to a square named in the script's own coordinates.
	void jump_to_script_square(koord k);

	gui_tab_panel_t tabs;
	gui_flowtext_t info;
	gui_flowtext_t goal;
	gui_flowtext_t rules;
	gui_flowtext_t result;
	gui_flowtext_t about;
	gui_flowtext_t error_log;
	gui_flowtext_t debug;
	gui_scrollpane_t info_pane{ &info };
	gui_scrollpane_t goal_pane{ &goal };
	gui_scrollpane_t rules_pane{ &rules };
	gui_scrollpane_t result_pane{ &result };
	gui_scrollpane_t about_pane{ &about };
	gui_scrollpane_t error_log_pane{ &error_log };
	gui_scrollpane_t debug_pane{ &debug };
	karte_t* welt;
};

#endif
