#ifndef KOLMENU_TOOLBAR_H
#define KOLMENU_TOOLBAR_H

#include "kolmenu.h"
#include "tpl/slist_tpl.h"

class werkzeug_waehler_t;

/**
 * A toolbar is a tool whose use opens its palette. Entries are tools of the
 * tables, other toolbars, separators and placeholders that stand for all
 * current builders of a kind. Toolbar 0's palette is the main menu bar.
 */
class toolbar_t : public werkzeug_t
{
public:
	toolbar_t(uint16 id, char const* title, char const* helpfile, koord iconsize);
	// Frees its placeholders; every other entry belongs to a tool table or
	// is a toolbar, and may be gone already.
	~toolbar_t() override;

	void append(werkzeug_t* tool) { tools.append(tool); }
	// An entry that only this toolbar holds (a placeholder or separator of the
	// menu configuration): freed with the toolbar.
	void append_own(werkzeug_t* tool)
	{
		tools.append(tool);
		own_tools.append(tool);
	}
	werkzeug_waehler_t* get_werkzeug_waehler() const { return werkzeug_waehler; }
	slist_tpl<werkzeug_t*> const& get_tools() const { return tools; }
	char const* get_helpfile() const { return helpfile; }

	uint16 get_icon(spieler_t const* sp) const override;
	bool is_selected(karte_t const* welt) const override;
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t* sp) override;
	bool exit(karte_t* welt, spieler_t* sp) override;

	// Rebuilds the palette's content for the player.
	void update(karte_t* welt, spieler_t* sp);
	sint32 get_window_id() const { return 262319 + (id & 0x7FFF); }

	koord iconsize;

private:
	bool must_close_for(spieler_t const* sp) const;
	// The separator, or every builder of the kind that a placeholder's
	// parameter ("ways(1,0)", "bridges(2)", ...) names.
	void fill_placeholder(karte_t* welt, char const* param);

	char const* helpfile;
	werkzeug_waehler_t* werkzeug_waehler = nullptr;
	slist_tpl<werkzeug_t*> tools;
	slist_tpl<werkzeug_t*> own_tools;
};

// Updates every toolbar for the world's active player, twice when a toolbar
// appeared or vanished, so that toolbars inside toolbars follow.
void refresh_toolbars(karte_t* welt);

#endif
