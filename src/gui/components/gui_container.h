#ifndef GUI_COMPONENTS_GUI_CONTAINER_H
#define GUI_COMPONENTS_GUI_CONTAINER_H

#include "gui_komponente.h"

/**
 * Holds components without owning them: draws the visible ones, hands each
 * event to the right child in the child's coordinates and moves the
 * keyboard focus with TAB. Children are kept newest first: the oldest is
 * drawn last, on top, and offered pointer events first.
 */
class gui_container_t : public gui_komponente_t
{
public:
	gui_container_t() : gui_komponente_t(false) {}

	void add_komponente(gui_komponente_t* k);
	void remove_komponente(gui_komponente_t* k);
	void remove_all_komponenten();
	void set_focus(gui_komponente_t* k);
	void clear_dirty() { dirty = false; }

	bool is_focusable() override;
	gui_komponente_t* get_focus() override { return focus ? focus->get_focus() : nullptr; }
	koord get_focus_pos() override;
	void zeichnen(koord offset) override;
	bool infowin_event(event_t const* ev) override;

private:
	bool dispatch_key(event_t const* ev, gui_komponente_t*& new_focus);
	gui_komponente_t* next_by_tab(bool backwards) const;

	slist_tpl<gui_komponente_t*> children;
	gui_komponente_t* focus = nullptr;
	bool dirty = false;
	bool in_event = false;
};

#endif
