#ifndef GUI_PAKSELECTOR_H
#define GUI_PAKSELECTOR_H

#include "../tpl/vector_tpl.h"
#include "components/button.h"
#include "gui_frame.h"

/**
 * The choice of the object-data set when none is configured: one row per
 * subfolder of the program folder that holds "ground.Outside.pak", with
 * "Load with addons" beside the sets that have an add-on folder in the
 * user folder. A single set without add-ons is chosen without asking.
 */
class pakselector_t : public gui_frame_t, public action_listener_t
{
public:
	pakselector_t();
	~pakselector_t() override;

	void fill_list();
	bool has_pak() const { return rows.get_count() > 0; }

	bool has_title() const override { return false; }
	char const* get_hilfe_datei() const override { return ""; }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;
	void zeichnen(koord pos, koord size) override;

private:
	struct row_t
	{
		char* name;         // the set's folder name
		button_t* choose;   // the set alone
		button_t* addons;   // with its add-ons; hidden without an add-on folder
	};
	void choose(row_t const& row, bool with_addons);

	vector_tpl<row_t> rows;
};

#endif
