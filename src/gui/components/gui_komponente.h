#ifndef GUI_COMPONENTS_GUI_KOMPONENTE_H
#define GUI_COMPONENTS_GUI_KOMPONENTE_H

#include "../../dataobj/koord.h"
#include "../../koltypes.h"
#include "../../tpl/slist_tpl.h"

struct event_t;

// Window notices and the window layer's own event classes.
enum : sint32 {
	EVC_WINDOW = 9,
	EVC_WINDOW_RESIZE = 10,
	EVC_WINDOW_MIN_SIZE = 11,
	EVC_WINDOW_PAGE = 12,
};
enum : uint32 { WIN_OPEN = 1, WIN_CLOSE = 2, WIN_TOP = 3, WIN_FOCUS_LOST = 4 };

// Moves an event's origin: both the pointer and the press position.
void translate_event(event_t* ev, int dx, int dy);

// The one word that travels with an action; sender and receiver agree on
// how to read it.
union value_t {
	value_t() : number(0) {}
	value_t(long n) : number((sint32)n) {}
	value_t(void const* p) : pointer(p) {}
	sint32 number;
	void const* pointer;
};

class gui_action_creator_t;

class action_listener_t
{
public:
	virtual ~action_listener_t() {}
	// true: handled, nobody else is told.
	virtual bool action_triggered(gui_action_creator_t* sender, value_t value) = 0;
};

// The sending side of actions; the listeners are not owned.
class gui_action_creator_t
{
public:
	// The listener added last is called first.
	void add_listener(action_listener_t* l) { listeners.insert(l); }
	void call_listeners(value_t value);

private:
	slist_tpl<action_listener_t*> listeners;
};

/**
 * A rectangle of a window that draws itself and may take input. Positions
 * are relative to the parent's origin; events arrive in the component's
 * own coordinates.
 */
class gui_komponente_t
{
public:
	explicit gui_komponente_t(bool focusable = false) : visible(true), focusable(focusable) {}
	virtual ~gui_komponente_t() {}

	virtual bool is_focusable() { return visible && focusable; }
	virtual void set_groesse(koord size) { groesse = size; }
	// In the parent's coordinates.
	virtual bool getroffen(int x, int y)
	{
		return pos.x <= x && x < pos.x + groesse.x && pos.y <= y && y < pos.y + groesse.y;
	}
	virtual bool infowin_event(event_t const*) { return false; }
	virtual void zeichnen(koord offset) = 0;
	virtual gui_komponente_t* get_focus() { return is_focusable() ? this : nullptr; }
	virtual koord get_focus_pos() { return pos; }

	// The height of a list of rows: a size holds no more than 32767 pixels,
	// so a longer list ends at the last whole row that fits.
	static sint16 rows_height(uint32 rows, int row_height)
	{
		uint32 const most = row_height > 0 ? 32767u / (uint32)row_height : 0u;
		return (sint16)((rows < most ? rows : most) * (uint32)row_height);
	}
	// A width in pixels as a size holds it: a longer one stops at 32767
	// instead of wrapping round to a negative size.
	static sint16 width_within_16_bits(int width)
	{
		return (sint16)(width < 32767 ? width : 32767);
	}
	// Whether the row at top (from the list's start, in pixels) lies within
	// that height: what stands on a later row would wrap round over the first.
	static bool row_fits(sint32 top, int row_height)
	{
		return row_height > 0 && top >= 0 && top / row_height < 32767 / row_height;
	}

	void set_pos(koord p) { pos = p; }
	koord get_pos() const { return pos; }
	koord get_groesse() const { return groesse; }
	void set_visible(bool v) { visible = v; }
	bool is_visible() const { return visible; }
	void set_focusable(bool f) { focusable = f; }

protected:
	bool visible : 1;
	bool focusable : 1;
	koord pos{ 0, 0 };
	koord groesse{ 0, 0 };
};

#endif
