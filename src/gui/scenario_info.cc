/*
 * Shows the texts of the running scenario in tabs and follows the links inside them. Each draw
 * first runs refresh_texts, which copies only the strings marked as changed, so the pages keep up
 * with the script without any call from outside. resize_by fits the tabs and all texts to the
 * window, and activate_tab goes through it as well. A clicked link arrives in action_triggered,
 * which either switches the tab or moves the map view.
 */
#include "scenario_info.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "../boden/grund.h"
#include "../dataobj/scenario.h"
#include "../dataobj/translator.h"
#include "../kolworld.h"
#include "components/scrollbar.h"

namespace {

// Link targets that switch to a tab, in tab order.
char const* const tab_links[] = { "info", "goal", "rules", "result", "about" };

} // namespace


// The five script pages are appended first and in the order of the TAB_ constants, since these
// serve as tab indexes. The error log exists only after a script error, so the debug tab's index
// varies and nothing may rely on it.
scenario_info_t::scenario_info_t(karte_t* const welt_) :
	gui_frame_t(translator::translate("Scenario information")), welt(welt_)
{
	tabs.set_pos(koord(0, 0));
	tabs.append_tab(&info_pane, translator::translate("Scenario Info"));
	tabs.append_tab(&goal_pane, translator::translate("Scenario Goal"));
	tabs.append_tab(&rules_pane, translator::translate("Scenario Rules"));
	tabs.append_tab(&result_pane, translator::translate("Scenario Result"));
	tabs.append_tab(&about_pane, translator::translate("About scenario"));
	add_komponente(&tabs);
	tabs.add_listener(this);

	refresh_texts(true);

	scenario_t* const scenario = welt->get_scenario();
	if (char const* const err = scenario ? scenario->get_script_error() : nullptr) {
		tabs.append_tab(&error_log_pane, translator::translate("Scenario Error Log"));
		error_log.set_tagged_text(err);
	}
	tabs.append_tab(&debug_pane, translator::translate("Scenario Debug"));
	debug.set_tagged_text(scenario ? scenario->list_forbidden_rules() : "");

	set_fenstergroesse(koord(300, GUI_TITLEBAR_HEIGHT + 268));
	set_min_windowsize(koord(40, GUI_TITLEBAR_HEIGHT + 28));

	gui_flowtext_t* const texts[TEXT_COUNT] = { &info, &goal, &rules, &result, &about, &error_log, &debug };
	for (gui_flowtext_t* const t : texts) {
		// All texts share one position. available_text_size reads it from info alone, so it has to
		// be set before the final resize_by.
		t->set_pos(koord(GUI_MARGIN_LEFT, GUI_MARGIN_TOP));
		t->add_listener(this);
	}
	for (gui_scrollpane_t* const p : { &info_pane, &goal_pane, &rules_pane, &result_pane, &about_pane, &error_log_pane, &debug_pane }) {
		p->set_show_scroll_x(true);
	}
	set_resizemode(RESIZE_BOTH);
	resize_by(koord(0, 0));
}


// Room for both scroll bars is taken off whether or not they are showing.
koord scenario_info_t::available_text_size() const
{
	koord const client = get_client_windowsize() - info.get_pos();
	return koord((sint16)(client.x - GUI_MARGIN_RIGHT - scrollbar_t::bar_thickness),
	             (sint16)(client.y - GUI_MARGIN_BOTTOM - scrollbar_t::bar_thickness));
}


void scenario_info_t::resize_by(koord const delta)
{
	gui_frame_t::resize_by(delta);
	tabs.set_groesse(get_client_windowsize());
	koord const available = available_text_size();
	gui_flowtext_t* const texts[TEXT_COUNT] = { &info, &goal, &rules, &result, &about, &error_log, &debug };
	for (gui_flowtext_t* const t : texts) {
		// Sized twice on purpose: the first call gives the text the space to lay itself out in,
		// the second the size that layout needs, which may exceed the window and is then scrolled.
		t->set_groesse(available);
		t->set_groesse(t->get_layout_size());
	}
}


void scenario_info_t::refresh_text(gui_flowtext_t& text, dynamic_string& string, koord const available, bool const forced)
{
	if (!forced && !string.has_changed()) {
		return;
	}
	// A text the script does not give is absent: the page shows nothing.
	char const* const shown = string;
	text.set_tagged_text(shown ? shown : "");
	// Without this the string would count as changed at every draw, and the text would be set and
	// laid out anew each time.
	string.clear_changed();
	text.set_groesse(available);
	text.set_groesse(text.get_layout_size());
	set_dirty();
}


// Without a scenario the pages keep what they last showed. Only a forced call has the scenario
// update its texts; the call made at each draw just looks at the change marks.
void scenario_info_t::refresh_texts(bool const forced)
{
	scenario_t* const scenario = welt->get_scenario();
	if (!scenario) {
		return;
	}
	koord const available = available_text_size();
	if (forced) {
		scenario->update_texts();
	}
	refresh_text(info, scenario->get_info_text(), available, forced);
	refresh_text(goal, scenario->get_goal_text(), available, forced);
	refresh_text(rules, scenario->get_rule_text(), available, forced);
	refresh_text(about, scenario->get_about_text(), available, forced);
	refresh_text(result, scenario->get_result_text(), available, forced);
}


void scenario_info_t::zeichnen(koord const pos, koord const size)
{
	// Has to come before the base class draws, so that a changed text already appears in this
	// frame.
	refresh_texts(false);
	gui_frame_t::zeichnen(pos, size);
}


void scenario_info_t::activate_tab(int const index)
{
	tabs.set_active_tab_index(index);
	resize_by(koord(0, 0));
	set_dirty();
}


void scenario_info_t::open_result_tab()
{
	activate_tab(TAB_RESULT);
}


// The script writes its squares as they lay when the scenario began; the map
// may have been turned since.
void scenario_info_t::jump_to_script_square(koord k)
{
	// A square off the script's map stays off the turned one.
	if (scenario_t const* const scenario = welt->get_scenario()) {
		// Converts k in place; it is this method's own copy, so the caller's value stays as it
		// was.
		scenario->koord_sq2w(k);
	}
	if (!welt->is_within_limits(k)) {
		return;
	}
	if (grund_t const* const gr = welt->lookup_kartenboden(k)) {
		welt->set_world_position_3d(gr->get_pos());
	}
}


bool scenario_info_t::action_triggered(gui_action_creator_t* const sender, value_t const value)
{
	if (sender == &tabs) {
		set_dirty();
		return true;
	}
	// The error log and debug texts report here too, but their links are ignored.
	if (sender != &info && sender != &goal && sender != &rules && sender != &result && sender != &about) {
		return true;
	}
	// The target belongs to the text, which a refresh may replace.
	std::string const target = value.pointer ? static_cast<char const*>(value.pointer) : "";
	if (target.empty()) {
		return true;
	}
	if (target[0] == '(') {
		// The bounds are tested while the numbers are still int: 70000 cast to sint16 would become
		// 4464 and could name a real square. A malformed or negative pair does nothing.
		int x = 0;
		int y = 0;
		// Numbers beyond a map side must not wrap into it.
		bool const read = sscanf(target.c_str(), "(%i,%i)", &x, &y) == 2 && x >= 0 && y >= 0 && x < 32768 && y < 32768;
		if (read) {
			jump_to_script_square(koord((sint16)x, (sint16)y));
		}
		return true;
	}
	// The position in tab_links is the tab index: "result" is found at 3, which is TAB_RESULT. The
	// bound must match the number of entries there. An unknown word is ignored.
	for (int i = 0; i < 5; i++) {
		if (target == tab_links[i]) {
			activate_tab(i);
			break;
		}
	}
	return true;
}
