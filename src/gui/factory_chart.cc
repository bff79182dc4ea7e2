/*
 * Builds the two statistics pages of a factory and keeps each toggle button in step with its chart
 * curve. Constant tables describe the production page, while the goods page is laid out at run
 * time from the factory's input and output stores. set_factory creates everything, and from then
 * on a button's index is also the number of its curve or line, which clicks and savegames both
 * rely on. Drawing refreshes the demand values behind three of the reference lines before the
 * container paints itself.
 */
#include "factory_chart.h"

#include "../besch/fabrik_besch.h"
#include "../besch/ware_besch.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../kolfab.h"
#include "gui_frame.h"

namespace {

// The rounding is done on the low bits alone, so that a value near the ends of
// 64 bits (a damaged savegame) gives the same result without overflowing.
sint64 convert_amount(sint64 v) { return (v >> 10) + (((v & 1023) + 512) >> 10); }  // 1/1024 units, rounded
// Rounds down, unlike its two neighbours: 8191 gives 1, not 2.
sint64 convert_power(sint64 v) { return v >> 12; }                                   // 1/4096 MW
// A factor of 384 is one and a half: 1 * 100 + ((128 * 100 + 128) >> 8) = 150 percent.
sint64 convert_percent(sint64 v) { return (v >> 8) * 100 + (((v & 255) * 100 + 128) >> 8); }  // 1/256 factors, rounded

// Comes to 296, so a chart placed at x = 90 ends at 386, within the 396 that set_factory gives a
// factory without inputs.
int const chart_width = 3 * 4 + 4 * 92 + 10 + 10 - 104;

// A grid place: a column of buttons and a row below the chart.
koord grid(int column, int row)
{
	// Row 0 starts at 100 because the charts above end at 10 + 70 = 80.
	return koord((sint16)(column * (GUI_BUTTON_WIDTH + GUI_H_SPACE) + GUI_MARGIN_LEFT),
	             (sint16)(row * (GUI_H_SPACE + GUI_BUTTON_HEIGHT) + 100));
}

// One toggle button and the curve or line it controls; the button takes the colour of its curve.
struct curve_spec_t
{
	char const* text;
	uint8 colour;
	// Null where the numbers are plotted without a conversion.
	gui_chart_t::convert_proc convert;
	sint16 column, row;
};

// The position in this table is the column in the factory's statistics, the curve number in the
// chart and the bit in the savegame, so entries cannot be reordered on their own.
curve_spec_t const prod_curves[factory_chart_t::PROD_CURVES] = {
	{ "Produktion", 221, nullptr, 0, 0 },   { "Usage/Output", 31, convert_power, 3, 0 },
	{ "Electricity", 143, convert_percent, 1, 1 }, { "Passagiere", 23, convert_percent, 2, 1 },
	{ "Post", 79, convert_percent, 3, 1 },  { "Generated", 55, nullptr, 1, 4 },
	{ "Departed", 51, nullptr, 2, 4 },      { "Arrived", 49, nullptr, 3, 4 },
	{ "Generated", 158, nullptr, 1, 5 },    { "Departed", 155, nullptr, 2, 5 },
	{ "Arrived", 153, nullptr, 3, 5 },
};

// Entry c draws ref_line_values[c]. The first three are the boosts of the factory type, fixed once
// set; the last three are demands that change while the game runs.
curve_spec_t const ref_lines[factory_chart_t::REF_LINES] = {
	{ "Electricity", 137, convert_percent, 1, 2 }, { "Passagiere", 103, convert_percent, 2, 2 },
	{ "Post", 134, convert_percent, 3, 2 },        { "Electricity", 136, convert_power, 1, 3 },
	{ "Passagiere", 100, nullptr, 2, 3 },          { "Post", 132, nullptr, 3, 3 },
};

struct label_spec_t
{
	char const* text;
	sint16 x, y;
};

// The y values step by 18, one button row, and set_factory adds 103, which puts a text 3 pixels
// below the top of row 0's buttons. "Max Boost (%)" at 36 thus heads row 2, where the first three
// reference lines have their buttons.
label_spec_t const prod_label_specs[6] = {
	{ "Power (MW)", 2 * (92 + 4) + 10, 0 }, { "Boost (%)", 10, 18 }, { "Max Boost (%)", 10, 36 },
	{ "Demand", 10, 54 },                   { "Passagiere", 10, 72 }, { "Post", 10, 90 },
};

// Base colours, picked by label number and not by good number. Label 0 is a heading, so the first
// good takes entry 1, which is 33.
uint8 const goods_colours[24] = { 0,  33,  48,  24, 57,  80,  105, 89, 144, 161, 177, 97,
                                  41, 113, 73, 121, 129, 192, 136, 65, 167, 201, 152, 217 };

char const* const input_texts[4] = { "Storage", "Arrived", "Consumed", "In Transit" };
char const* const output_texts[3] = { "Storage", "Delivered", "Produced" };
// One table serves both kinds of store, because the amounts kept in 1/1024 units sit at positions
// 0 and 2 in each: storage, and consumed or produced.
gui_chart_t::convert_proc const goods_converters[4] = { convert_amount, nullptr, convert_amount, nullptr };

// The button starts unpressed to match its curve, which is appended hidden.
void init_curve_button(button_t& b, char const* text, koord pos, uint8 colour)
{
	b.init(button_t::BT_BOX | button_t::BT_STATE, text, pos, koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	b.background_colour = colour;
	b.pressed = false;
}

// Whether the factory type has what a production curve (m) or reference
// line (c) shows; a button of a curve with nothing to show is left out.
bool shows_prod_curve(fabrik_besch_t const* besch, int m)
{
	switch (m) {
		case 2: return !besch->is_electricity_producer() && besch->get_electric_boost() > 0;
		case 3: return besch->get_pax_boost() > 0;
		case 4: return besch->get_mail_boost() > 0;
		default: return true;
	}
}

// The boosts (0 to 2) follow the same conditions as production curves 2 to 4; the demands (3 to 5)
// depend on the type's base demand instead.
bool shows_ref_line(fabrik_besch_t const* besch, int c)
{
	switch (c) {
		case 0: return !besch->is_electricity_producer() && besch->get_electric_boost() > 0;
		case 1: return besch->get_pax_boost() > 0;
		case 2: return besch->get_mail_boost() > 0;
		case 3: return !besch->is_electricity_producer() && besch->get_electric_amount() > 0;
		case 4: return besch->get_pax_demand() > 0;
		default: return besch->get_mail_demand() > 0;
	}
}

} // namespace


factory_chart_t::factory_chart_t(fabrik_t const* const fab)
{
	for (gui_label_t& l : prod_labels) {
		l.set_color(240);
		l.set_align(ALIGN_LEFT);
	}
	if (fab) {
		set_factory(fab);
	}
}


factory_chart_t::~factory_chart_t()
{
	// Both stay null for a factory without stores, and delete[] accepts null.
	delete[] goods_buttons;
	delete[] goods_labels;
}


// Adds a heading and then a block for each store. The three counters are references so that the
// outputs continue where the inputs stopped: with one input and one output, the input heading is
// in row 0, its good in rows 1 and 2, the output heading in row 3 and its good in row 4, leaving
// row at 5.
void factory_chart_t::add_good_rows(bool const inputs, int& row, uint16& button, uint16& label)
{
	array_tpl<ware_production_t> const& stores = inputs ? factory->get_eingang() : factory->get_ausgang();
	gui_label_t& heading = goods_labels[label++];
	heading.init(inputs ? "Verbrauch" : "Produktion", koord(4, (sint16)(18 * row + 103)));
	goods_container.add_komponente(&heading);
	row++;
	int const curves = inputs ? 4 : 3;
	for (uint32 g = 0; g < stores.get_count(); g++) {
		ware_production_t const& store = stores[g];
		uint16 const k = label;
		gui_label_t& name = goods_labels[label++];
		name.init(store.get_typ()->get_name(), koord(8, (sint16)(18 * row + 103)));
		goods_container.add_komponente(&name);
		int const base = goods_colours[k % 24];
		for (int j = 0; j < curves; j++) {
			// Keeps the shades of one good apart: an input with base 33 gets 35, 36, 38 and 39, an
			// output with that base 35, 37 and 39.
			int const colour = base + (inputs ? (3 * j) / 2 + 2 : 2 * j + 2);
			goods_chart.append_curve(colour, &store.get_stats()[0][0], MAX_FAB_GOODS_STAT, j, 12, 0, false, true, 0,
			                         goods_converters[j]);
			// Four input buttons form a block of two by two, hence two rows per input; three
			// output buttons fit side by side in one.
			koord const place = inputs ? koord((sint16)((92 + 4) * (j % 2 + 1) + 10), (sint16)(18 * (row + j / 2) + 100))
			                           : koord((sint16)((92 + 4) * (j + 1) + 10), (sint16)(18 * row + 100));
			button_t& b = goods_buttons[button++];
			init_curve_button(b, inputs ? input_texts[j] : output_texts[j], place, (uint8)colour);
			b.add_listener(this);
			goods_container.add_komponente(&b);
			goods_button_count++;
		}
		row += inputs ? 2 : 1;
		goods_label_count++;
	}
}


void factory_chart_t::set_factory(fabrik_t const* const fab)
{
	// A second build would append every curve again and lose the arrays already allocated.
	if (factory || !fab) {
		return;
	}
	factory = fab;
	fabrik_besch_t const* const besch = fab->get_besch();
	tabs.set_pos(koord(0, 0));
	goods_chart.set_pos(koord(90, 10));
	goods_chart.set_groesse(koord(chart_width, 70));
	goods_chart.set_dimension(12, 10000);
	goods_chart.set_background_color(230);

	uint32 const inputs = fab->get_eingang().get_count();
	uint32 const outputs = fab->get_ausgang().get_count();
	int row = 0;
	if (inputs + outputs > 0) {
		// Sized for four buttons per store although an output uses three; goods_button_count holds
		// how many are in use.
		goods_buttons = new button_t[4 * (inputs + outputs)];
		// One label per good, plus a heading for each side that has stores.
		goods_labels = new gui_label_t[(inputs ? inputs + 1 : 0) + (outputs ? outputs + 1 : 0)];
		uint16 button = 0, label = 0;
		if (inputs) {
			add_good_rows(true, row, button, label);
		}
		if (outputs) {
			add_good_rows(false, row, button, label);
		}
	}
	goods_container.add_komponente(&goods_chart);
	tabs.append_tab(&goods_container, translator::translate("Goods"));

	prod_chart.set_pos(koord(90, 10));
	prod_chart.set_groesse(koord(chart_width, 70));
	prod_chart.set_dimension(12, 10000);
	prod_chart.set_background_color(230);
	for (int m = 0; m < PROD_CURVES; m++) {
		curve_spec_t const& s = prod_curves[m];
		prod_chart.append_curve(s.colour, &fab->get_stats()[0][0], MAX_FAB_STAT, m, 12, 0, false, true, 0, s.convert);
		init_curve_button(prod_buttons[m], s.text, grid(s.column, s.row), s.colour);
		// A button with nothing to show stays out of the container but keeps its place in the
		// array, so the numbering of the others holds.
		if (!shows_prod_curve(besch, m)) {
			prod_buttons[m].disable();
		}
		else {
			prod_buttons[m].add_listener(this);
			prod_container.add_komponente(&prod_buttons[m]);
		}
		// The reference lines are inserted after curve 4, so that their buttons in rows 2 and 3
		// join the container between those of rows 1 and 4.
		if (m != 4) {
			continue;
		}
		for (int c = 0; c < REF_LINES; c++) {
			curve_spec_t const& l = ref_lines[c];
			// The line gets the address of its value, which is filled in at the end of this method
			// and on drawing.
			prod_chart.append_line(l.colour, &ref_line_values[c], 12, false, true, 0, l.convert);
			init_curve_button(ref_line_buttons[c], l.text, grid(l.column, l.row), l.colour);
			if (!shows_ref_line(besch, c)) {
				ref_line_buttons[c].disable();
				continue;
			}
			ref_line_buttons[c].add_listener(this);
			prod_container.add_komponente(&ref_line_buttons[c]);
		}
	}
	for (int i = 0; i < 6; i++) {
		prod_labels[i].init(prod_label_specs[i].text, koord(prod_label_specs[i].x, (sint16)(prod_label_specs[i].y + 103)));
		prod_container.add_komponente(&prod_labels[i]);
	}
	prod_container.add_komponente(&prod_chart);
	tabs.append_tab(&prod_container, translator::translate("Production/Boost"));
	add_komponente(&tabs);

	// The production page needs six rows, 0 to 5, however few goods there are. Six rows give a
	// height of 84 + 20 + 124 = 228.
	int const rows = row > 6 ? row : 6;
	koord const size((sint16)(3 * 4 + 4 * 92 + 10 + 10 + (inputs > 0 ? 92 + 4 : 0) - 4),
	                 (sint16)(14 * rows + 4 * (rows - 1) + 124));
	set_groesse(size);
	tabs.set_groesse(size);

	ref_line_values[0] = besch->get_electric_boost();
	ref_line_values[1] = besch->get_pax_boost();
	ref_line_values[2] = besch->get_mail_boost();
}


// Saves or loads the open tab and one bit per pressed button. The pages have to be built before
// loading, since goods_button_count decides how many goods bits are applied.
void factory_chart_t::rdwr(loadsave_t* const file)
{
	sint16 tab = (sint16)tabs.get_active_tab_index();
	uint32 goods_bits = 0, prod_bits = 0, ref_bits = 0;
	if (file->is_saving()) {
		// The word has 32 bits, and shifting by 32 or more is undefined.
		for (uint16 i = 0; i < goods_button_count && i < 32; i++) {
			goods_bits |= goods_buttons[i].pressed ? 1u << i : 0u;
		}
		for (int m = 0; m < PROD_CURVES; m++) {
			prod_bits |= prod_buttons[m].pressed ? 1u << m : 0u;
		}
		for (int c = 0; c < REF_LINES; c++) {
			ref_bits |= ref_line_buttons[c].pressed ? 1u << c : 0u;
		}
	}
	// Runs for saving and loading alike, so the order and width of these four values are the file
	// format.
	file->rdwr_i16(tab);
	file->rdwr_i32(goods_bits);
	file->rdwr_i32(prod_bits);
	file->rdwr_i32(ref_bits);
	if (!file->is_loading()) {
		return;
	}
	tabs.set_active_tab_index(tab < 0 ? 0 : tab);
	for (uint16 i = 0; i < goods_button_count; i++) {
		// Buttons from number 32 on have no bit and come back unpressed.
		bool const on = i < 32 && (goods_bits & (1u << i)) != 0;
		goods_buttons[i].pressed = on;
		goods_chart.set_curve_shown(i, on);
	}
	for (int m = 0; m < PROD_CURVES; m++) {
		bool const on = (prod_bits & (1u << m)) != 0;
		prod_buttons[m].pressed = on;
		prod_chart.set_curve_shown((unsigned)m, on);
	}
	for (int c = 0; c < REF_LINES; c++) {
		bool const on = (ref_bits & (1u << c)) != 0;
		ref_line_buttons[c].pressed = on;
		prod_chart.set_line_shown((unsigned)c, on);
	}
}


void factory_chart_t::zeichnen(koord const offset)
{
	if (factory) {
		// Read on each draw because these demands vary. Once the factory is forgotten, the last
		// values stay.
		ref_line_values[3] = factory->get_besch()->is_electricity_producer() ? 0 : factory->get_scaled_electric_amount();
		ref_line_values[4] = factory->get_scaled_pax_demand();
		ref_line_values[5] = factory->get_scaled_mail_demand();
	}
	gui_container_t::zeichnen(offset);
}


bool factory_chart_t::action_triggered(gui_action_creator_t* const source, value_t)
{
	// Goods is appended first and has index 0, so a higher index means the production page. Only
	// the buttons of the open page are searched.
	if (tabs.get_active_tab_index() > 0) {
		for (int m = 0; m < PROD_CURVES; m++) {
			if (source == &prod_buttons[m]) {
				prod_buttons[m].pressed = !prod_buttons[m].pressed;
				prod_chart.set_curve_shown((unsigned)m, prod_buttons[m].pressed);
				return true;
			}
		}
		for (int c = 0; c < REF_LINES; c++) {
			if (source == &ref_line_buttons[c]) {
				ref_line_buttons[c].pressed = !ref_line_buttons[c].pressed;
				prod_chart.set_line_shown((unsigned)c, ref_line_buttons[c].pressed);
				return true;
			}
		}
		return false;
	}
	for (uint16 i = 0; i < goods_button_count; i++) {
		if (source == &goods_buttons[i]) {
			goods_buttons[i].pressed = !goods_buttons[i].pressed;
			goods_chart.set_curve_shown(i, goods_buttons[i].pressed);
			return true;
		}
	}
	return false;
}
