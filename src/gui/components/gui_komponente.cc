/*
 * Shifts events to another origin and offers an action to the listeners in turn until one returns
 * true.
 */
#include "gui_komponente.h"

#include "../../kolevent.h"

void translate_event(event_t* ev, int dx, int dy)
{
	ev->pos_x += dx;
	ev->press_x += dx;
	ev->pos_y += dy;
	ev->press_y += dy;
}


void gui_action_creator_t::call_listeners(value_t value)
{
	for (action_listener_t* const l : listeners) {
		if (l->action_triggered(this, value)) {
			return;
		}
	}
}
