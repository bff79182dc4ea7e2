#ifndef GUI_CONVOI_DETAIL_H
#define GUI_CONVOI_DETAIL_H

#include "../convoihandle_t.h"
#include "components/button.h"
#include "components/gui_scrollpane.h"
#include "gui_frame.h"
#include "gui_vehicleinfo.h"

class karte_t;

/**
 * The vehicles of one convoy with their data, below five lines about the
 * convoy as a whole; its two buttons sell the convoy and switch its
 * withdrawing, through the convoy tool. Saved with the game; restored
 * through a placeholder.
 */
class convoi_detail_t : public gui_frame_t, private action_listener_t
{
public:
	enum : sint32 { MAGIC = 65711 };

	explicit convoi_detail_t(convoihandle_t cnv);
	// The placeholder a savegame's window record is read into.
	explicit convoi_detail_t(karte_t* welt);

	uint32 get_rdwr_id() override { return MAGIC; }
	void rdwr(loadsave_t* file) override;
	void set_fenstergroesse(koord size) override;
	char const* get_hilfe_datei() const override { return "convoidetail.txt"; }
	void zeichnen(koord pos, koord size) override;

	// The convoy's name changed: the title shows it anew.
	void update_data();

	static sint32 magic_of(convoihandle_t cnv) { return MAGIC + cnv.get_id(); }

	convoihandle_t get_convoy() const { return cnv; }
	// For the tests.
	button_t& get_sell_button() { return sell_button; }
	button_t& get_withdraw_button() { return withdraw_button; }
	gui_scrollpane_t& get_pane() { return vehicle_pane; }
	gui_vehicleinfo_t& get_rows() { return vehicle_rows; }

private:
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;
	void draw_summary(koord pos) const;
	bool is_own() const;
	void update_buttons();

	gui_scrollpane_t vehicle_pane;
	gui_vehicleinfo_t vehicle_rows;
	convoihandle_t cnv;
	button_t sell_button;
	button_t withdraw_button;
	char title[256];  // the frame's title: a copy, the convoy's text may go before the window
};

#endif
