#include "gui_container.h"

#include "../../kolevent.h"
#include "../../utils/log.h"

void gui_container_t::add_komponente(gui_komponente_t* const k)
{
	children.insert(k);
	dirty = true;
}


void gui_container_t::remove_komponente(gui_komponente_t* const k)
{
	if (k == focus) {
		focus = nullptr;
	}
	children.remove(k);
	dirty = true;
}


void gui_container_t::remove_all_komponenten()
{
	while (!children.empty()) {
		remove_komponente(children.front());
	}
}


void gui_container_t::set_focus(gui_komponente_t* const k)
{
	if (in_event) {
		program_log->error("gui_container_t::set_focus", "called from inside infowin_event, will have no effect");
	}
	if (!k || children.is_contained(k)) {
		focus = k;
	}
}


bool gui_container_t::is_focusable()
{
	for (gui_komponente_t* const c : children) {
		if (c->is_focusable()) {
			return true;
		}
	}
	return false;
}


koord gui_container_t::get_focus_pos()
{
	return focus ? pos + focus->get_focus_pos() : koord(-1, -1);
}


void gui_container_t::zeichnen(koord const offset)
{
	koord const origin = offset + pos;
	for (gui_komponente_t* const c : children) {
		if (c->is_visible()) {
			c->zeichnen(origin);
		}
	}
}


gui_komponente_t* gui_container_t::next_by_tab(bool const backwards) const
{
	if (backwards) {
		// The list is newest first: walking it past the focus goes back in
		// the adding order.
		bool passed = focus == nullptr;
		for (gui_komponente_t* const c : children) {
			if (passed && c->is_focusable()) {
				return c;
			}
			if (c == focus) {
				passed = true;
			}
		}
		return nullptr;
	}
	gui_komponente_t* found = nullptr;
	for (gui_komponente_t* const c : children) {
		if (c == focus) {
			break;
		}
		if (c->is_focusable()) {
			found = c;
		}
	}
	return found;
}


bool gui_container_t::dispatch_key(event_t const* const ev, gui_komponente_t*& new_focus)
{
	bool taken = false;
	if (focus) {
		event_t copy = *ev;
		translate_event(&copy, -focus->get_pos().x, -focus->get_pos().y);
		taken = focus->infowin_event(&copy);
	}
	bool const tab_ran_off = ev->event_code == 9 && focus && focus->get_focus() == nullptr;
	if (taken && !tab_ran_off) {
		return true;
	}
	switch (ev->event_code) {
		case 9: {
			new_focus = next_by_tab((ev->modifiers & 1) != 0);
			if (new_focus && new_focus->get_focus() == nullptr) {
				event_t copy = *ev;
				translate_event(&copy, -new_focus->get_pos().x, -new_focus->get_pos().y);
				new_focus->infowin_event(&copy);
			}
			return new_focus != focus;
		}
		case 13:
			new_focus = nullptr;
			return focus != nullptr;
		case 27:
			new_focus = nullptr;
			focus = nullptr;
			return false;
		default:
			return taken;
	}
}


bool gui_container_t::infowin_event(event_t const* const ev)
{
	bool taken = false;
	gui_komponente_t* new_focus = focus;
	in_event = true;
	// Only a change made while this event is handed on stops it: children
	// added before (a page built while hidden, a window filled after it
	// opened) take the event.
	dirty = false;

	if (ev->event_class == EVC_KEY) {
		taken = dispatch_key(ev, new_focus);
	}
	else {
		bool const window_notice = ev->event_class == EVC_WINDOW || ev->event_class == EVC_WINDOW_RESIZE
		                           || ev->event_class == EVC_WINDOW_MIN_SIZE;
		int const x = ev->event_class == EVC_MOVE ? ev->pos_x : ev->press_x;
		int const y = ev->event_class == EVC_MOVE ? ev->pos_y : ev->press_y;
		slist_tpl<gui_komponente_t*> hit;
		// Stepped by hand: a child that leaves while it hears a notice takes
		// its list node with it.
		for (auto it = children.begin(); it != children.end();) {
			gui_komponente_t* const c = *it;
			if (window_notice) {
				c->infowin_event(ev);
			}
			else if (c->is_visible() && c->getroffen(x, y)) {
				hit.insert(c);
			}
			if (dirty) {
				break;
			}
			++it;
		}
		for (gui_komponente_t* const c : hit) {
			if (dirty) {
				break;
			}
			event_t copy = *ev;
			translate_event(&copy, -c->get_pos().x, -c->get_pos().y);
			taken = c->infowin_event(&copy);
			if (dirty && !children.is_contained(c)) {
				break;  // a listener took the child away, and may have deleted it
			}
			if (c->get_focus() && ev->event_class == EVC_PRESS && ev->event_code == MOUSE_LEFT
			    && c->getroffen(ev->press_x, ev->press_y)) {
				new_focus = c;
			}
			if (taken || c == new_focus) {
				break;
			}
		}
	}
	// A focus that left the container during the dispatch is not restored.
	if (dirty && new_focus && !children.is_contained(new_focus)) {
		new_focus = focus;
	}
	dirty = false;

	if (new_focus != focus) {
		gui_komponente_t* const lost = focus;
		focus = new_focus;
		if (lost) {
			event_t copy = *ev;
			translate_event(&copy, -lost->get_pos().x, -lost->get_pos().y);
			copy.event_class = EVC_WINDOW;
			copy.event_code = WIN_FOCUS_LOST;
			lost->infowin_event(&copy);
		}
	}
	in_event = false;
	return taken;
}
