// The schedule editor of a convoy and of a line: layout, the entry controls,
// what closing sends, lines chosen and made, clicks on rows, the entry list's
// rows and map highlighting, and the saved window records.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "boden/brueckenboden.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dataobj/zugfahrplan.h"
#include "dings/zeiger.h"
#include "gui/fahrplan_gui.h"
#include "gui/fahrplan_gui_stats.h"
#include "gui/kolwin.h"
#include "gui/line_management_gui.h"
#include "gui_test_kit.h"
#include "kolgraph16.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "utils/cbuffer.h"
#include "../besch/pak_test_support.h"
#include "../line_world_fixture.h"

namespace {

constexpr int T = GUI_TITLEBAR_HEIGHT;

// Layouts as with the default font, whose lines are 11 pixels high.
struct default_font_t
{
	int saved = font_line_height;
	default_font_t() { font_line_height = 11; }
	~default_font_t() { font_line_height = saved; }
};

class schedule_editor : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		saved_hide = umgebung_t::hide_rail_return_ticket;
		saved_visualize = umgebung_t::visualize_schedule;
		umgebung_t::visualize_schedule = true;  // as the settings have it
		create_tool_tables();  // before the ways' builders join the tables
		w = std::make_unique<line_world_t>();
		win_attach_world(w->world.get());
		for (sint16 const x : { 3, 5, 8 }) {
			stops.push_back(w->stop(x));
			stops.back()->set_name(("Stop" + std::to_string(x)).c_str());
		}
	}
	void TearDown() override
	{
		reset_gui_state();
		stops.clear();
		w.reset();
		free_tool_tables();
		umgebung_t::hide_rail_return_ticket = saved_hide;
		umgebung_t::visualize_schedule = saved_visualize;
		gui_test_t::TearDown();
	}

	karte_t* welt() const { return w->world.get(); }

	// A bus of player 0 with a schedule over (x, 2) for each x, on its way.
	convoi_t* bus(std::vector<sint16> const& xs, uint8 aktuell = 0)
	{
		convoi_t* const cnv = w->convoy();
		EXPECT_TRUE(cnv->set_schedule(w->schedule(xs, aktuell)));
		cnv->set_state(convoi_t::DRIVING);
		return cnv;
	}

	static fahrplan_gui_t* editor_of(convoi_t const* cnv)
	{
		return dynamic_cast<fahrplan_gui_t*>(win_find_magic(win_magic_of(cnv->get_schedule())));
	}
	// The convoy's editor, opened as the convoy opens it, at the top-left corner.
	fahrplan_gui_t* open(convoi_t* cnv)
	{
		cnv->open_schedule_window(true);
		fahrplan_gui_t* const e = editor_of(cnv);
		EXPECT_NE(e, nullptr);
		if (e) {
			win_move_to(e, 0, 0);
		}
		return e;
	}
	line_management_gui_t* open(linehandle_t line)
	{
		auto* const e = new line_management_gui_t(line, w->player());
		EXPECT_GE(win_open(e, WIN_PLAIN, line_management_gui_t::magic_of(line)), 0);
		win_move_to(e, 0, 0);
		return e;
	}
	// A click on a component of a window, in its client area.
	void click_on(gui_frame_t const* win, gui_komponente_t const& k, koord at = koord(3, 3), uint32 button = MOUSE_LEFT)
	{
		koord const p = win_pos_of(win);
		click(p.x + k.get_pos().x + at.x, p.y + T + k.get_pos().y + at.y, button);
	}
	// A click on row i of an editor's entry list at x.
	void click_row(fahrplan_gui_t* e, int i, int x = 40, uint32 button = MOUSE_LEFT)
	{
		koord const p = win_pos_of(e);
		int const y = e->get_entry_pane().get_pos().y + i * (font_line_height + 1) + 4;
		click(p.x + x, p.y + T + y, button);
	}
	void click_load_up(fahrplan_gui_t* e)
	{
		gui_numberinput_t const& in = e->get_load_input();
		click_on(e, in, koord((sint16)(in.get_groesse().x - 7), 6));
	}

	static std::string text_of(schedule_t const* f)
	{
		cbuffer_t buf;
		f->sprintf_schedule(buf);
		return buf.get_str();
	}
	// The tool commands a recorder saw of one tool.
	static std::vector<std::string> params_of(tool_recorder_t const& rec, uint16 id)
	{
		std::vector<std::string> out;
		for (auto const& c : rec.commands) {
			if (c.id == id) {
				out.push_back(c.param);
			}
		}
		return out;
	}

	std::unique_ptr<line_world_t> w;
	std::vector<halthandle_t> stops;
	bool saved_hide = true;
	bool saved_visualize = true;
};

} // namespace


// ---- layout ----

TEST_F(schedule_editor, opens_at_its_sizes_and_raises_the_open_one)
{
	default_font_t const default_font;
	struct
	{
		std::vector<sint16> xs;
		sint16 height;
	} const cases[] = {
		{ { 3, 5, 8 }, 142 },
		{ { 3, 5, 3, 5, 3, 5, 3, 5, 3, 5, 3, 5, 3, 5, 8 }, 286 },
		{ { 3, 5, 3, 5, 3, 5, 3, 5, 3, 5, 3, 5, 3, 5, 3, 5, 3, 5, 3, 8 }, 286 },
		{ {}, 286 },
	};
	for (auto const& c : cases) {
		convoi_t* const cnv = bus(c.xs);
		fahrplan_gui_t* const e = open(cnv);
		ASSERT_NE(e, nullptr);
		EXPECT_EQ(e->get_fenstergroesse(), koord(298, c.height)) << c.xs.size();
		EXPECT_EQ(e->get_min_windowsize(), koord(298, 142));
		EXPECT_EQ(e->get_resizemode(), RESIZE_BOTH);
		cnv->open_schedule_window(true);  // the same convoy again: raised, not twice
		EXPECT_EQ(win_count(), 1u);
		EXPECT_EQ(editor_of(cnv), e);

		linehandle_t const line = w->line(c.xs);
		fahrplan_gui_t* const le = open(line);
		EXPECT_EQ(le->get_fenstergroesse(), koord(298, (sint16)(c.height - 32))) << c.xs.size();
		EXPECT_EQ(le->get_min_windowsize(), koord(298, 110));
		EXPECT_FALSE(le->get_line_choice().is_visible());
		win_close_all(true);
		cnv->destroy();
	}
}


TEST_F(schedule_editor, the_return_ticket_only_for_rail_when_not_hidden)
{
	for (bool const hide : { true, false }) {
		umgebung_t::hide_rail_return_ticket = hide;
		convoi_t* const road = bus({ 3, 5 });
		EXPECT_TRUE(open(road)->has_return_button()) << hide;
		convoi_t* const rail = w->convoy("Train");
		ASSERT_TRUE(rail->set_schedule(new zugfahrplan_t()));
		EXPECT_EQ(open(rail)->has_return_button(), !hide);
		win_close_all(true);
		road->destroy();
		rail->destroy();
	}
}


// ---- the entry controls ----

// Translations longer than the texts' buffers are cut, never written past them.
TEST_F(schedule_editor, long_translations_of_off_and_no_line_are_cut)
{
	std::string const saved_dir = umgebung_t::program_dir.get_str();
	std::string const root = testing::TempDir() + "kol_sched_tr_" + std::to_string(getpid()) + "/";
	for (std::string const& dir : { root, root + "text/", root + "pak/" }) {
		mkdir(dir.c_str(), 0755);
	}
	std::string const off(60, 'o'), no_line(300, 'n');
	std::ofstream(root + "text/xx.tab", std::ios::binary) << "Long\noff\n" << off << "\n<no line>\n" << no_line << "\n";
	umgebung_t::program_dir.clear();
	umgebung_t::program_dir.append(root.c_str());
	ASSERT_TRUE(translator::load("pak/"));
	translator::set_language("xx");
	ASSERT_EQ(std::string(translator::translate("off")), off);

	fahrplan_gui_t* const e = open(bus({ 3, 5 }));  // no line: the choice shows "<no line>"
	EXPECT_EQ(std::string(e->get_wait_text()), off.substr(0, 31));
	gui_recorder_t rec;
	redraw();
	bool cut = false;
	for (auto const& c : rec.named("display_text_proportional_len_clip")) {
		cut = cut || c.text == no_line.substr(0, 127);
	}
	EXPECT_TRUE(cut) << "the line choice shows the cut text";

	win_close_all(true);
	translator::reset();
	umgebung_t::program_dir.clear();
	umgebung_t::program_dir.append(saved_dir.c_str());
	EXPECT_EQ(system(("rm -rf '" + root + "'").c_str()), 0);
}

TEST_F(schedule_editor, the_waiting_time_cycles_both_ways_and_needs_a_load)
{
	fahrplan_gui_t* const e = open(bus({ 3, 5 }));
	schedule_t const* const f = e->get_working_copy();
	button_t& down = e->get_button(4);
	button_t& up = e->get_button(5);
	EXPECT_STREQ(e->get_wait_text(), "off");
	EXPECT_FALSE(up.is_enabled()) << "no load, no waiting time";
	EXPECT_EQ(e->get_wait_label().get_color(), 212);

	click_load_up(e);
	ASSERT_EQ((*f)[0].minimum_load, 1);
	EXPECT_TRUE(up.is_enabled());
	EXPECT_EQ(e->get_wait_label().get_color(), 240);
	std::vector<std::string> shown;
	for (int i = 0; i < 11; i++) {
		click_on(e, up);
		shown.push_back(e->get_wait_text());
	}
	EXPECT_EQ(shown, (std::vector<std::string>{ "1/512", "1/256", "1/128", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2",
	                                            "1/1", "off" }));
	shown.clear();
	for (int i = 0; i < 11; i++) {
		click_on(e, down);
		shown.push_back(e->get_wait_text());
	}
	EXPECT_EQ(shown, (std::vector<std::string>{ "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128", "1/256",
	                                            "1/512", "off" }));

	// Without a load the kept waiting time shows "off", greyed; a load brings it back.
	click_on(e, down);
	ASSERT_EQ((*f)[0].wait_shift, 16);
	e->action_triggered(&e->get_load_input(), value_t(0L));
	EXPECT_STREQ(e->get_wait_text(), "off");
	EXPECT_EQ(e->get_wait_label().get_color(), 212);
	EXPECT_EQ((*f)[0].wait_shift, 16);
	click_load_up(e);
	EXPECT_STREQ(e->get_wait_text(), "1/1");
}


TEST_F(schedule_editor, the_load_steps_and_is_off_where_no_stop_of_the_owner_is)
{
	fahrplan_gui_t* const e = open(bus({ 3, 6 }));
	schedule_t const* const f = e->get_working_copy();
	std::vector<int> loads;
	for (int i = 0; i < 7; i++) {
		click_load_up(e);
		loads.push_back((*f)[0].minimum_load);
	}
	EXPECT_EQ(loads, (std::vector<int>{ 1, 5, 10, 20, 50, 100, 100 }));

	// A waypoint: the load is disabled at 0, the waiting time cannot change.
	click_row(e, 1);
	ASSERT_EQ(f->get_aktuell(), 1);
	EXPECT_EQ(e->get_load_input().get_number(), 0);
	EXPECT_EQ(e->get_load_label().get_color(), 212);
	click_load_up(e);
	click_on(e, e->get_button(5));
	EXPECT_EQ((*f)[1].minimum_load, 0);
	EXPECT_EQ((*f)[1].wait_shift, 0);

	// An empty schedule: the controls do nothing.
	fahrplan_gui_t* const empty = open(bus({}));
	empty->action_triggered(&empty->get_load_input(), value_t(50L));
	empty->action_triggered(&empty->get_button(5), value_t(0L));
	EXPECT_TRUE(empty->get_working_copy()->empty());
	EXPECT_FALSE(empty->get_load_input().is_focusable());
}


// ---- closing ----

TEST_F(schedule_editor, closing_sends_the_schedule_or_the_chosen_line)
{
	linehandle_t const own = w->line({ 3, 5 });
	linehandle_t const other = w->line({ 5, 8 });
	struct
	{
		char const* what;
		linehandle_t choose;  // unbound: "<no line>"
		linehandle_t chosen;
		bool expect_line;
	} const cases[] = {
		// The copy still matches the convoy's line, which is chosen again.
		{ "no line", linehandle_t(), own, false },
		{ "the convoy's own line", own, own, false },
		{ "another line", other, other, true },
	};
	for (auto const& c : cases) {
		convoi_t* const cnv = bus({ 3, 5 });
		cnv->set_line(own);
		fahrplan_gui_t* const e = open(cnv);
		ASSERT_EQ(e->get_chosen_line(), own) << c.what;
		vector_tpl<linehandle_t> const& lines = e->get_line_list();
		int const index = c.choose.is_bound() ? (int)lines.index_of(c.choose) + 1 : 0;
		e->action_triggered(&e->get_line_choice(), value_t((long)index));
		EXPECT_EQ(e->get_chosen_line(), c.chosen) << c.what;
		tool_recorder_t rec;
		std::string const schedule = text_of(e->get_working_copy());
		win_close(e);
		std::vector<std::string> const sent = params_of(rec, wkz_change_convoi_t::tool_id);
		ASSERT_EQ(sent.size(), 1u) << c.what;
		std::string const id = std::to_string(cnv->self.get_id());
		if (c.expect_line) {
			EXPECT_EQ(sent[0], "l," + id + "," + std::to_string(other.get_id()) + ",0") << "no schedule text";
		}
		else {
			EXPECT_EQ(sent[0], "g," + id + "," + schedule) << c.what;
		}
		EXPECT_EQ(rec.commands.back().player, 0);
		cnv->destroy();
	}

	// A convoy dismantling itself gets nothing.
	convoi_t* const doomed = bus({ 3, 5 });
	fahrplan_gui_t* const e = open(doomed);
	doomed->set_state(convoi_t::SELF_DESTRUCT);
	tool_recorder_t rec;
	win_close(e);
	EXPECT_TRUE(params_of(rec, wkz_change_convoi_t::tool_id).empty());
	doomed->destroy();
}


// Handles come back to new convoys once their search wraps: an editor left
// open by a convoy that went would send its schedule to the next convoy of
// that id. It goes with its convoy, of a line or not, and sends nothing.
TEST_F(schedule_editor, an_editor_goes_with_its_convoy_and_never_reaches_a_later_one_of_its_id)
{
	for (bool const of_line : { false, true }) {
		SCOPED_TRACE(of_line ? "of a line" : "without line");
		convoi_t* const cnv = bus({ 3, 5 });
		if (of_line) {
			cnv->set_line(w->line({ 3, 5 }));
		}
		ASSERT_NE(open(cnv), nullptr);
		uint16 const id = cnv->self.get_id();
		tool_recorder_t rec;
		cnv->destroy();
		EXPECT_EQ(win_count(), 0u);
		convoi_t* later = nullptr;
		for (int i = 0; i < 128 && later == nullptr; i++) {
			convoi_t* const c = w->convoy();
			if (c->self.get_id() == id) {
				later = c;
			}
		}
		ASSERT_NE(later, nullptr);
		win_close_all(true);
		EXPECT_TRUE(params_of(rec, wkz_change_convoi_t::tool_id).empty());
		while (!welt()->convoys().empty()) {
			welt()->convoys().back()->destroy();
		}
	}
}


// A new schedule reaching a convoy while its editor is open (from another
// window, a script or another player of the company): the editor of the
// schedule that went closes and sends nothing, so that no window is left
// naming a schedule that no longer exists, and the convoy keeps the new one.
// The schedule may count as finished while its editor is still open: the
// depot window's line choice (the convoy command 'l') finishes it, and so
// does restoring an editor from a savegame.
TEST_F(schedule_editor, an_editor_closes_when_its_schedule_is_replaced_from_elsewhere)
{
	for (bool const finished : { false, true }) {
		SCOPED_TRACE(finished ? "finished meanwhile" : "being edited");
		convoi_t* const cnv = bus({ 3, 5 });
		ASSERT_NE(open(cnv), nullptr);
		ASSERT_EQ(win_count(), 1u);
		if (finished) {
			cnv->get_schedule()->eingabe_abschliessen();
		}
		tool_recorder_t rec;
		ASSERT_TRUE(cnv->set_schedule(w->schedule({ 5, 8 })));
		EXPECT_EQ(win_count(), 0u);
		EXPECT_TRUE(params_of(rec, wkz_change_convoi_t::tool_id).empty());
		EXPECT_EQ(line_world_t::xs_of(cnv->get_schedule()), (std::vector<sint16>{ 5, 8 }));
		win_close_all(true);
		cnv->destroy();
	}
}


TEST_F(schedule_editor, the_line_choice_follows_the_working_copy)
{
	linehandle_t const own = w->line({ 3, 5 });
	linehandle_t const other = w->line({ 5, 8 });
	convoi_t* const cnv = bus({ 3, 5 });
	cnv->set_line(own);
	fahrplan_gui_t* const e = open(cnv);
	schedule_t* const f = e->get_working_copy();
	e->action_triggered(&e->get_line_choice(), value_t((long)e->get_line_list().index_of(other) + 1));
	EXPECT_EQ(text_of(f).substr(2), text_of(other->get_schedule()).substr(2)) << "the line's schedule copied";

	// An edit that leaves the line puts the choice back to "<no line>".
	ASSERT_EQ(f->get_count(), 2);
	f->append(w->ground(3, 2));
	e->action_triggered(&e->get_button(0), value_t(0L));
	EXPECT_FALSE(e->get_chosen_line().is_bound());
	EXPECT_EQ(e->get_line_choice().get_selection(), 0);

	// Edited back to the convoy's own line: that line is chosen again.
	f->copy_to(own->get_schedule());
	e->action_triggered(&e->get_button(0), value_t(0L));
	EXPECT_EQ(e->get_chosen_line(), own);
	EXPECT_EQ(e->get_line_choice().get_selection(), (int)e->get_line_list().index_of(own) + 1);
}


TEST_F(schedule_editor, promoting_a_schedule_makes_a_line_that_the_editor_selects)
{
	convoi_t* const cnv = bus({ 3, 8 });
	fahrplan_gui_t* const e = open(cnv);
	ASSERT_FALSE(e->get_chosen_line().is_bound());
	std::string const schedule = text_of(e->get_working_copy());
	{
		tool_recorder_t rec(true);  // the line tool runs as at home
		click_on(e, e->get_button(6));
		std::vector<std::string> const sent = params_of(rec, wkz_change_line_t::tool_id);
		ASSERT_EQ(sent.size(), 1u);
		EXPECT_EQ(sent[0], "c,0,1," + std::to_string(cnv->self.get_id()) + "," + schedule)
			<< "the editor is named by its convoy's id";
	}
	kollinemgmt_t const& lines = w->mgmt();
	ASSERT_EQ(lines.get_line_count(), 1u);
	linehandle_t const made = lines.get_line_list()[0];
	EXPECT_EQ(e->get_chosen_line(), made);
	EXPECT_EQ(e->get_line_choice().get_selection(), 1);
	EXPECT_EQ(win_count(), 1u) << "no line editor when the schedule editor asked";

	tool_recorder_t rec;
	win_close(e);
	std::vector<std::string> const sent = params_of(rec, wkz_change_convoi_t::tool_id);
	ASSERT_EQ(sent.size(), 1u);
	EXPECT_EQ(sent[0], "l," + std::to_string(cnv->self.get_id()) + "," + std::to_string(made.get_id()) + ",0");

	// A line made without an editor (the line list's "new line") opens the line's editor.
	tool_recorder_t pass(true);
	wkz_change_line_t tool;
	tool.set_default_param("c,0,1,0,0|1|");
	welt()->set_werkzeug(&tool, w->player());
	ASSERT_EQ(lines.get_line_count(), 2u);
	EXPECT_EQ(win_count(), 1u);
	EXPECT_NE(dynamic_cast<line_management_gui_t*>(win_top_frame()), nullptr);
}


TEST_F(schedule_editor, a_line_editor_sends_its_schedule_to_the_line_and_closes_with_it)
{
	linehandle_t const line = w->line({ 3, 5 });
	line_management_gui_t* const e = open(line);
	auto* const second = new line_management_gui_t(line, w->player());
	EXPECT_LT(win_open(second, WIN_PLAIN, line_management_gui_t::magic_of(line)), 0) << "one editor per line";
	delete second;
	EXPECT_EQ(win_count(), 1u);
	e->get_working_copy()->append(w->ground(8, 2));
	tool_recorder_t rec;
	std::string const schedule = text_of(e->get_working_copy());
	win_close(e);
	std::vector<std::string> const sent = params_of(rec, wkz_change_line_t::tool_id);
	ASSERT_EQ(sent.size(), 1u);
	EXPECT_EQ(sent[0], "g," + std::to_string(line.get_id()) + "," + schedule);
	EXPECT_TRUE(params_of(rec, wkz_change_convoi_t::tool_id).empty());
	EXPECT_EQ(line->get_schedule()->get_count(), 2) << "the line's own schedule is never edited in place";

	// A line deleted under its editor: the editor closes with it, sending nothing.
	linehandle_t const gone = w->line({ 5, 8 });
	open(gone);
	rec.commands.clear();
	w->mgmt().destroy_line(gone);
	EXPECT_EQ(win_count(), 0u);
	EXPECT_TRUE(params_of(rec, wkz_change_line_t::tool_id).empty());
}


// The same for a line: its editor goes with it at once, before a later line
// can get its id and with it the old editor's schedule.
TEST_F(schedule_editor, a_line_editor_goes_with_its_line_and_never_reaches_a_later_one_of_its_id)
{
	linehandle_t const gone = w->line({ 3, 5 });
	ASSERT_NE(open(gone), nullptr);
	uint16 const id = gone.get_id();
	tool_recorder_t rec;
	w->mgmt().destroy_line(gone);
	EXPECT_EQ(win_count(), 0u);
	linehandle_t later;
	for (int i = 0; i < 128 && !later.is_bound(); i++) {
		linehandle_t const l = w->line({ 5, 8 });
		if (l.get_id() == id) {
			later = l;
		}
	}
	ASSERT_TRUE(later.is_bound());
	win_close_all(true);
	EXPECT_TRUE(params_of(rec, wkz_change_line_t::tool_id).empty());
}


TEST_F(schedule_editor, the_convoy_command_opens_the_editor_only_where_it_was_given)
{
	convoi_t* const cnv = bus({ 3, 5 });
	wkz_change_convoi_t tool;
	std::string const param = "f," + std::to_string(cnv->self.get_id());
	tool.set_default_param(param.c_str());
	tool.init(welt(), w->player());  // as every other participant runs it
	EXPECT_EQ(cnv->get_state(), convoi_t::FAHRPLANEINGABE);
	EXPECT_EQ(win_count(), 0u);
	cnv->set_state(convoi_t::DRIVING);
	welt()->set_werkzeug(&tool, w->player());  // the participant that gave it
	fahrplan_gui_t* const e = editor_of(cnv);
	ASSERT_NE(e, nullptr);
	EXPECT_EQ(e->get_convoy(), cnv->self);
	EXPECT_FALSE(cnv->get_schedule()->ist_abgeschlossen());
	EXPECT_STREQ(e->get_hilfe_datei(), "schedule.txt");
}


// ---- clicks on rows and the stop pickers ----

TEST_F(schedule_editor, rows_are_chosen_viewed_and_removed_by_clicks)
{
	tool_recorder_t rec(true);
	convoi_t* const cnv = bus({ 3, 5, 8 });
	fahrplan_gui_t* const e = open(cnv);
	schedule_t* const f = e->get_working_copy();
	auto const selected = [&] { return dynamic_cast<wkz_fahrplan_tool_t*>(welt()->get_werkzeug(0)); };
	ASSERT_NE(selected(), nullptr);
	EXPECT_EQ(selected()->get_id(), wkz_fahrplan_add_t::tool_id);
	EXPECT_EQ(selected()->get_schedule(), f) << "the append tool edits the working copy";

	// A map click with the picker appends to the copy only.
	EXPECT_EQ(selected()->work(welt(), w->player(), w->ground(5, 2)->get_pos()), nullptr);
	EXPECT_EQ(f->get_count(), 4);
	EXPECT_EQ(cnv->get_schedule()->get_count(), 3);
	click_on(e, e->get_button(1));
	EXPECT_EQ(selected()->get_id(), wkz_fahrplan_ins_t::tool_id);
	click_on(e, e->get_button(0));

	// The right button, or the row's arrow, only moves the view.
	click_row(e, 2, 40, MOUSE_RIGHT);
	EXPECT_EQ(f->get_aktuell(), 0);
	EXPECT_EQ(welt()->get_world_position(), koord(8, 2));
	click_row(e, 1, 8);
	EXPECT_EQ(f->get_aktuell(), 0);
	EXPECT_EQ(welt()->get_world_position(), koord(5, 2));
	click_row(e, 1);
	EXPECT_EQ(f->get_aktuell(), 1);
	click_row(e, 7);  // below the last row
	EXPECT_EQ(f->get_aktuell(), 1);

	// Remove mode: the owner's picker of this window gives way to the query tool.
	click_on(e, e->get_button(2));
	EXPECT_EQ(e->get_edit_mode(), fahrplan_gui_t::REMOVE);
	EXPECT_EQ(welt()->get_werkzeug(0)->get_id(), wkz_abfrage_t::tool_id);
	click_row(e, 1);
	EXPECT_EQ(line_world_t::xs_of(f), (std::vector<sint16>{ 3, 8, 5 }));
	EXPECT_EQ(e->get_edit_mode(), fahrplan_gui_t::APPEND);
	EXPECT_TRUE(e->get_button(0).pressed);
	EXPECT_FALSE(e->get_button(2).pressed);
	ASSERT_NE(selected(), nullptr);
	EXPECT_EQ(selected()->get_schedule(), f);

	// Another editor's picker is left alone by this one's remove mode.
	convoi_t* const other = bus({ 5, 8 });
	fahrplan_gui_t* const o = open(other);
	ASSERT_EQ(selected()->get_schedule(), o->get_working_copy());
	e->action_triggered(&e->get_button(2), value_t(0L));
	EXPECT_EQ(selected()->get_schedule(), o->get_working_copy());
	win_close(o);
	EXPECT_EQ(welt()->get_werkzeug(0)->get_id(), wkz_abfrage_t::tool_id) << "closing puts the query tool back";
}


// ---- the entry list ----

TEST_F(schedule_editor, rows_are_numbered_and_name_each_kind_of_place)
{
	default_font_t const default_font;
	w->depot(10);
	w->ground(6, 2)->set_text("Mark");
	convoi_t* const cnv = bus({ 3, 5, 6, 10, 7, 7, 7 });
	fahrplan_gui_t* const e = open(cnv);
	schedule_t* const f = e->get_working_copy();
	f->set_entry_load(1, 50);
	f->set_entry_pos(5, koord3d::invalid);
	f->set_entry_pos(6, koord3d(4, 2, 5));  // no ground at this height
	f->set_aktuell(1);
	gui_recorder_t rec;
	redraw();
	std::vector<std::string> rows;
	std::vector<int> colours;
	for (auto const& c : rec.named("display_text_proportional_len_clip")) {
		if (c.text.find(") ") != std::string::npos) {
			rows.push_back(c.text);
			colours.push_back(c.args[3]);
		}
	}
	EXPECT_EQ(rows, (std::vector<std::string>{ "1) Stop3 (3,2,0)", "2) 50% Stop5 (5,2,0)", "3) Wegpunkt Mark (6,2,0)",
	                                           "4) Depot (10,2,0)", "5) Wegpunkt (7,2,0)",
	                                           "6) Invalid coordinate (koord3d invalid)",
	                                           "7) Invalid coordinate (4,2,5)" }));
	EXPECT_EQ(colours, (std::vector<int>{ 240, 215, 240, 240, 240, 240, 240 }));
	int const owner_colour = w->player()->get_player_color1() + 1;
	bool boxed = false;
	for (auto const& c : rec.named("display_fillbox_wh_clip")) {
		boxed = boxed || (c.args[2] == 2048 && c.args[3] == 12 && c.args[4] == owner_colour && c.args[5] == 0);
	}
	EXPECT_TRUE(boxed) << "the current row has the owner's colour behind it";

	// The short names of the information window.
	cbuffer_t buf;
	fahrplan_gui_t::append_short_entry_name(buf, welt(), w->player(), w->ground(3, 2)->get_pos(), 10);
	fahrplan_gui_t::append_short_entry_name(buf, welt(), w->player(), w->ground(6, 2)->get_pos(), 5);
	EXPECT_STREQ(buf.get_str(), "Stop3We...");
	// The cut falls before a letter that would not fit whole.
	halthandle_t const stop3 = haltestelle_t::lookup_halt_at(welt(), w->ground(3, 2)->get_pos(), w->player());
	ASSERT_TRUE(stop3.is_bound());
	stop3->set_name("S\xc3\xb6\xc3\xb6\xc3\xb6");
	buf.clear();
	fahrplan_gui_t::append_short_entry_name(buf, welt(), w->player(), w->ground(3, 2)->get_pos(), 5);
	fahrplan_gui_t::append_short_entry_name(buf, welt(), w->player(), w->ground(3, 2)->get_pos(), 6);
	EXPECT_STREQ(buf.get_str(), "S...S\xc3\xb6...");
	stop3->set_name("Stop3");

	// 20 rows of 12 pixels; an empty schedule shows the three-line hint.
	for (sint16 i = 0; i < 13; i++) {
		f->append(w->ground(3, 2));
	}
	redraw();
	EXPECT_EQ(e->get_entry_list().get_groesse().y, 240);
	while (!f->empty()) {
		f->remove_current_entry();
	}
	rec.clear();
	redraw();
	std::vector<gui_recorder_t::call_t> const hint = rec.named("display_multiline_text");
	ASSERT_EQ(hint.size(), 1u);
	EXPECT_EQ(hint[0].text, "Please click on the map to add\nwaypoints or stops to this\nschedule.");
	EXPECT_EQ(hint[0].args[2], 215);
	EXPECT_EQ(e->get_entry_list().get_groesse().y, 33);
}


TEST_F(schedule_editor, the_drawn_schedule_is_highlighted_with_the_marker_on_its_current_entry)
{
	grund_t* const stop_ground = w->ground(3, 2);
	auto* const sign = new test_ding_t(welt(), ding_t::roadsign, stop_ground->get_pos());
	stop_ground->obj_add(sign);
	auto* const car = new test_vehicle_t(welt(), ding_t::automobil, ribi_t::east, stop_ground->get_pos());
	stop_ground->obj_add(car);
	grund_t* const field = w->ground(7, 4);
	convoi_t* const cnv = bus({ 3, 5 });
	fahrplan_gui_t* const e = open(cnv);
	e->get_working_copy()->set_entry_pos(1, field->get_pos());  // natural ground
	redraw();
	zeiger_t const* const marker = fahrplan_gui_stats_t::get_marker();
	ASSERT_NE(marker, nullptr);
	EXPECT_TRUE(sign->get_flag(ding_t::highlighted));
	EXPECT_TRUE(stop_ground->get_weg(road_wt)->get_flag(ding_t::highlighted));
	EXPECT_FALSE(car->get_flag(ding_t::highlighted)) << "vehicles are never highlighted";
	EXPECT_TRUE(field->get_flag(grund_t::marked));
	EXPECT_EQ(marker->get_pos(), stop_ground->get_pos());
	EXPECT_TRUE(stop_ground->obj_ist_da(marker));
	EXPECT_FALSE(marker->get_flag(ding_t::highlighted));

	// The marker follows the editor drawn last.
	convoi_t* const other = bus({ 5, 8 }, 1);
	fahrplan_gui_t* const o = open(other);
	redraw();
	EXPECT_EQ(marker->get_pos(), w->ground(8, 2)->get_pos());
	EXPECT_FALSE(stop_ground->obj_ist_da(marker));
	win_raise(e, false);
	redraw();
	EXPECT_EQ(marker->get_pos(), stop_ground->get_pos());
	win_close(o);

	// Switched off, nothing is highlighted and the marker stands nowhere.
	umgebung_t::visualize_schedule = false;
	redraw();
	EXPECT_FALSE(sign->get_flag(ding_t::highlighted));
	EXPECT_FALSE(field->get_flag(grund_t::marked));
	EXPECT_EQ(marker->get_pos(), koord3d::invalid);
	umgebung_t::visualize_schedule = true;
	redraw();
	EXPECT_TRUE(sign->get_flag(ding_t::highlighted));
	win_close(e);
	EXPECT_FALSE(sign->get_flag(ding_t::highlighted)) << "closing takes the highlighting away";
	EXPECT_FALSE(field->get_flag(grund_t::marked));
	EXPECT_EQ(marker->get_pos(), koord3d::invalid);
	EXPECT_FALSE(stop_ground->obj_ist_da(marker));
	stop_ground->obj_remove(car);
	car->set_flag(ding_t::off_map);
	delete car;
}


// The marker standing on a bridge deck outlives the deck: the ground's
// objects go with it, the marker never.
TEST_F(schedule_editor, the_marker_outlives_a_removed_bridge_deck)
{
	koord3d const above(6, 2, 2);
	grund_t* const deck = new brueckenboden_t(welt(), above, 0, 0);
	welt()->access(koord(6, 2))->boden_hinzufuegen(deck);
	fahrplan_gui_t* const e = open(bus({ 3, 5 }, 1));
	e->get_working_copy()->set_entry_pos(1, above);
	redraw();
	zeiger_t const* const marker = fahrplan_gui_stats_t::get_marker();
	ASSERT_TRUE(deck->obj_ist_da(marker));

	// As the bridge remover takes a deck away.
	deck->obj_loesche_alle(nullptr);
	welt()->access(koord(6, 2))->boden_entfernen(deck);
	delete deck;
	ASSERT_EQ(welt()->lookup(above), nullptr);
	redraw();  // the current entry has no ground now
	EXPECT_EQ(marker->get_pos(), above);
	e->get_working_copy()->set_aktuell(0);
	redraw();
	EXPECT_TRUE(w->ground(3, 2)->obj_ist_da(marker));
	EXPECT_EQ(marker, fahrplan_gui_stats_t::get_marker());
}


// ---- saved window records ----

namespace {

class schedule_editor_records : public schedule_editor
{
protected:
	std::string path(char const* name) const
	{
		return testing::TempDir() + "kol_schedule_win_" + std::to_string(getpid()) + name;
	}
	void write(std::string const& file, loadsave_t::mode_t mode, char const* version = "0.112.4")
	{
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(file.c_str(), mode, "windows/", version));
		rdwr_all_win(&out);
		EXPECT_EQ(out.close(), nullptr);
	}
	bool read(std::string const& file)
	{
		loadsave_t in;
		EXPECT_TRUE(in.rd_open(file.c_str()));
		rdwr_all_win(&in);
		bool const ok = !in.is_error();
		in.close();
		remove(file.c_str());
		return ok;
	}
	// Closes every window without sending what closing sends.
	static void close_quietly()
	{
		tool_recorder_t swallowed;
		win_close_all(true);
	}
};

} // namespace


TEST_F(schedule_editor_records, come_back_with_their_unsent_edits_in_binary_and_xml)
{
	for (loadsave_t::mode_t const mode : { loadsave_t::binary, loadsave_t::xml }) {
		convoi_t* const cnv = bus({ 3, 5, 8 });
		fahrplan_gui_t* const e = open(cnv);
		ASSERT_EQ(cnv->get_state(), convoi_t::FAHRPLANEINGABE);
		e->get_working_copy()->set_entry_load(0, 50);
		e->set_fenstergroesse(koord(298, 200));
		win_move_to(e, 40, 60);
		linehandle_t const line = w->line({ 3, 5, 8 });
		line_management_gui_t* const le = open(line);
		le->get_working_copy()->append(w->ground(3, 2));
		win_move_to(le, 300, 80);
		std::string const edited = text_of(le->get_working_copy());

		std::string const file = path(mode == loadsave_t::xml ? ".xml" : ".bin");
		write(file, mode);
		close_quietly();
		ASSERT_EQ(win_count(), 0u);
		ASSERT_TRUE(read(file)) << mode;
		ASSERT_EQ(win_count(), 2u);

		fahrplan_gui_t* const back = editor_of(cnv);
		ASSERT_NE(back, nullptr) << "under the convoy's schedule again";
		EXPECT_EQ(win_pos_of(back), koord(40, 60));
		EXPECT_EQ(back->get_fenstergroesse(), koord(298, 200));
		EXPECT_EQ((*back->get_working_copy())[0].minimum_load, 50);
		EXPECT_EQ(win_find_magic(fahrplan_gui_t::rdwr_id), nullptr) << "the placeholder went";
		auto* const line_back = dynamic_cast<line_management_gui_t*>(win_find_magic(line_management_gui_t::magic_of(line)));
		ASSERT_NE(line_back, nullptr);
		EXPECT_EQ(win_pos_of(line_back), koord(300, 80));
		EXPECT_EQ(text_of(line_back->get_working_copy()), edited);

		// The convoy is in schedule input: the first drawing puts it back there everywhere, once.
		tool_recorder_t rec;
		redraw();
		redraw();
		EXPECT_EQ(params_of(rec, wkz_change_convoi_t::tool_id),
		          std::vector<std::string>{ "s," + std::to_string(cnv->self.get_id()) + ",1" });
		close_quietly();
		cnv->destroy();
	}
}


TEST_F(schedule_editor_records, whose_convoy_line_or_player_is_gone_are_logged_and_skipped)
{
	convoi_t* const cnv = bus({ 3, 5 });
	open(cnv);
	uint16 const convoy_id = cnv->self.get_id();
	linehandle_t const fresh = w->mgmt().create_line(kolline_t::truckline, w->player());  // still empty
	open(fresh);
	linehandle_t const changed = w->line({ 3, 5 });
	open(changed);
	std::string const file = path(".bin");
	write(file, loadsave_t::binary);
	close_quietly();
	cnv->destroy();
	changed->get_schedule()->append(w->ground(8, 2));
	{
		log_capture_t log;
		EXPECT_TRUE(read(file));
		EXPECT_EQ(win_count(), 0u);
		EXPECT_TRUE(log.contains("fahrplan_gui_t::rdwr") && log.contains("Could not restore schedule window for (" + std::to_string(convoy_id) + ")"))
			<< log.text();
		EXPECT_TRUE(log.contains("Could not restore schedule window for line id " + std::to_string(fresh.get_id())));
		EXPECT_TRUE(log.contains("Could not restore schedule window for line id " + std::to_string(changed.get_id())));
	}

	// A record naming a player that does not exist, then one from a savegame
	// too old to name the convoy: both logged, skipped, and the stream read on.
	for (char const* version : { "0.112.4", "0.112.2" }) {
		std::string const hand = path(".hand");
		{
			loadsave_t out;
			ASSERT_TRUE(out.wr_open(hand.c_str(), loadsave_t::binary, "windows/", version));
			uint32 id = std::string(version) == "0.112.4" ? (uint32)line_management_gui_t::rdwr_id : (uint32)fahrplan_gui_t::rdwr_id;
			koord pos(10, 10), size(298, 200);
			uint8 type = WIN_PLAIN, player = 9, unused = 0;
			bool flag = false;
			out.rdwr_i32(id);
			pos.rdwr(&out);
			out.rdwr_i8(type);
			out.rdwr_bool(flag);
			out.rdwr_bool(flag);
			size.rdwr(&out);
			if (id == line_management_gui_t::rdwr_id) {
				linehandle_t l = changed;
				out.rdwr_i8(player);
				kolline_t::rdwr_line_handle(&out, l);
			}
			else {
				char text[128] = "";
				koord3d where = koord3d::invalid;
				out.rdwr_i8(unused);
				out.rdwr_str(text, sizeof(text));
				where.rdwr(&out);
			}
			for (int i = 0; i < 2; i++) {
				autofahrplan_t f;
				f.rdwr(&out);
			}
			uint32 end = 0xFFFFFFFFu;
			out.rdwr_i32(end);
			EXPECT_EQ(out.close(), nullptr);
		}
		log_capture_t log;
		EXPECT_TRUE(read(hand)) << version;
		EXPECT_EQ(win_count(), 0u);
		std::string const expected = std::string(version) == "0.112.4"
			? "Could not restore schedule window for line id " + std::to_string(changed.get_id()) + " of player 9"
			: std::string("Could not restore schedule window for (0)");
		EXPECT_TRUE(log.contains(expected)) << log.text();
	}
}


TEST_F(schedule_editor_records, a_line_editor_turned_with_the_map_comes_back)
{
	linehandle_t const line = w->line({ 3, 5, 8 });
	line_management_gui_t* const e = open(line);
	e->get_working_copy()->append(w->ground(3, 2));
	welt()->rotate90();
	std::string const edited = text_of(e->get_working_copy());
	std::string const file = path(".turned");
	write(file, loadsave_t::binary);
	close_quietly();
	log_capture_t log;
	ASSERT_TRUE(read(file));
	auto* const back = dynamic_cast<line_management_gui_t*>(win_find_magic(line_management_gui_t::magic_of(line)));
	ASSERT_NE(back, nullptr) << log.text();
	EXPECT_EQ(text_of(back->get_working_copy()), edited);
	close_quietly();
}
