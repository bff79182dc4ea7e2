/*
 * Shows the main view's square as text and moves the view to the square typed in its place. The
 * constructor prints the position into buf and hands buf to the text field; Enter and the button
 * both end in action_triggered, which parses buf again.
 */
#include "jump_frame.h"

#include <cstdio>
#include <cstdlib>

#include "../dataobj/koord3d.h"
#include "../dataobj/translator.h"
#include "../kolworld.h"
#include "../utils/log.h"

jump_frame_t::jump_frame_t(karte_t* const welt) :
	gui_frame_t(translator::translate("Jump to")),
	welt(welt)
{
	koord const at = welt->get_world_position();
	snprintf(buf, sizeof(buf), "%i,%i", at.x, at.y);
	input.set_text(buf, 62);
	input.set_pos(koord(GUI_MARGIN_LEFT, 4));
	input.set_groesse(koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	input.add_listener(this);
	add_komponente(&input);

	divider.init(koord(GUI_MARGIN_LEFT, 24), GUI_BUTTON_WIDTH);
	add_komponente(&divider);

	jump_button.init(button_t::BT_ROUNDBOX, "Jump to", koord(GUI_MARGIN_LEFT, 28), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	jump_button.add_listener(this);
	add_komponente(&jump_button);

	set_focus(&input);
	set_fenstergroesse(koord(GUI_BUTTON_WIDTH + GUI_MARGIN_LEFT + GUI_MARGIN_RIGHT, 62));
}


bool jump_frame_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (sender != &input && sender != &jump_button) {
		return true;
	}
	// Read wide: a number past a coordinate's range must not wrap onto the map.
	char* end = nullptr;
	long const x = strtol(buf, &end, 10);
	// Without a comma y is 0, so "12" means 12,0, and text that starts with no number gives 0,0.
	// Whatever follows the second number is ignored.
	long const y = end != buf && *end == ',' ? strtol(end + 1, nullptr, 10) : 0;
	koord const pos((sint16)x, (sint16)y);
	// Typing 65541 narrows to 5 in pos.x; the comparison with the wide value catches that before
	// the map limits are asked.
	if (x != pos.x || y != pos.y || !welt->is_within_limits(pos)) {
		program_log->message("jump_frame_t::action_triggered()", "'%s' is not on the map", buf);
		return true;
	}
	program_log->message("jump_frame_t::action_triggered()", "jump to %d,%d", pos.x, pos.y);
	welt->set_world_position_3d(koord3d(pos, welt->lowest_corner_hgt(pos)));
	return true;
}
