#ifndef GUI_GUI_FRAME_H
#define GUI_GUI_FRAME_H

#include "../dataobj/koord3d.h"
#include "components/gui_container.h"

class loadsave_t;
class spieler_t;

// Layout constants shared by every window and component.
enum : sint16 {
	GUI_TITLEBAR_HEIGHT = 16,
	GUI_BUTTON_HEIGHT = 14,
	GUI_BUTTON_WIDTH = 92,
	GUI_MARGIN_LEFT = 10,
	GUI_MARGIN_TOP = 10,
	GUI_MARGIN_RIGHT = 10,
	GUI_MARGIN_BOTTOM = 10,
	GUI_H_SPACE = 4,
	GUI_V_SPACE = 4,
	GUI_INDICATOR_WIDTH = 20,
	GUI_INDICATOR_HEIGHT = 4,
};

enum resize_modes { RESIZE_NONE = 0, RESIZE_VERTICAL = 1, RESIZE_HORIZONTAL = 2, RESIZE_BOTH = 3 };

/**
 * The base of every window: title, size, resize mode, owner and the
 * container of its components, which start below the title bar. The
 * window manager draws the title bar and gadgets; the frame draws its body.
 */
class gui_frame_t
{
public:
	explicit gui_frame_t(char const* name, spieler_t const* owner = nullptr);
	virtual ~gui_frame_t() {}

	virtual void resize_by(koord delta);
	virtual uint32 get_rdwr_id() { return 0; }
	virtual void rdwr(loadsave_t*) {}
	virtual uint16 get_titelcolor() const;
	virtual void set_fenstergroesse(koord size);
	virtual char const* get_hilfe_datei() const { return nullptr; }
	virtual bool has_min_sizer() const { return false; }
	virtual bool has_next() const { return false; }
	virtual bool has_prev() const { return has_next(); }
	virtual bool has_sticky() const { return true; }
	virtual bool has_title() const { return true; }
	virtual koord3d get_weltpos(bool) { return koord3d::invalid; }
	virtual bool is_weltpos() { return false; }
	// Whether the window shows or acts for this player: it cannot outlive it.
	virtual bool belongs_to(spieler_t const* sp) const { return sp && owner == sp; }
	// Relative to the window's top-left corner.
	virtual bool getroffen(int x, int y) { return x >= 0 && y >= 0 && x < fenstergroesse.x && y < fenstergroesse.y; }
	virtual bool infowin_event(event_t const* ev);
	virtual void zeichnen(koord pos, koord size);
	virtual void map_rotate90(sint16) {}
	virtual gui_komponente_t* get_focus() { return container.get_focus(); }

	char const* get_name() const { return name; }
	void set_name(char const* n) { name = n; }
	void set_owner(spieler_t const* sp) { owner = sp; }
	koord get_fenstergroesse() const { return fenstergroesse; }
	koord get_client_windowsize() const { return fenstergroesse - koord(0, GUI_TITLEBAR_HEIGHT); }
	koord get_min_windowsize() const { return min_windowsize; }
	void set_min_windowsize(koord size) { min_windowsize = size; }
	resize_modes get_resizemode() const { return resizemode; }
	void set_resizemode(resize_modes m) { resizemode = m; }
	void set_dirty() { dirty = true; }
	bool is_dirty() const { return dirty; }
	void set_transparent(uint8 percent, uint8 colour)
	{
		transparency = percent;
		blend_colour = colour;
		opaque = percent == 0;
	}

	void add_komponente(gui_komponente_t* k) { container.add_komponente(k); }
	void remove_komponente(gui_komponente_t* k) { container.remove_komponente(k); }
	void set_focus(gui_komponente_t* k) { container.set_focus(k); }

private:
	gui_container_t container;
	char const* name;
	koord fenstergroesse{ 200, 100 };
	koord min_windowsize{ 0, 0 };
	resize_modes resizemode = RESIZE_NONE;
	spieler_t const* owner;
	bool dirty = true;
	bool opaque = true;
	uint8 transparency = 0;
	uint8 blend_colour = 0;
};

#endif
