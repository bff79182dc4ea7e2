#ifndef GUI_HALT_DETAIL_H
#define GUI_HALT_DETAIL_H

#include "../halthandle_t.h"
#include "../tpl/slist_tpl.h"
#include "../utils/cbuffer.h"
#include "components/button.h"
#include "components/gui_container.h"
#include "components/gui_label.h"
#include "components/gui_scrollpane.h"
#include "components/gui_textarea.h"
#include "gui_frame.h"

class karte_t;
class spieler_t;

/**
 * The details of one stop as one scrolled text: its factories and the goods
 * they take, the lines and the convoys without a line that serve it, and the
 * stops it reaches directly per goods category, each with a position button
 * in front. Rebuilt by itself when the stop's connections, its services or
 * the player at the controls change. Saved with the game.
 */
class halt_detail_t : public gui_frame_t, public action_listener_t
{
public:
	explicit halt_detail_t(halthandle_t stop);
	// The placeholder a savegame's window record is read into.
	explicit halt_detail_t(karte_t* welt);
	~halt_detail_t() override;

	uint32 get_rdwr_id() override { return 196783; }
	void rdwr(loadsave_t* file) override;
	void set_fenstergroesse(koord size) override;
	char const* get_hilfe_datei() const override { return "station_details.txt"; }
	void zeichnen(koord pos, koord size) override;
	// The buttons and the text name squares: they turn with the map.
	void map_rotate90(sint16) override { build_content(); }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	void build_content();
	// The stop's present name as title. The window keeps its own copy: a
	// marker under the stop can change or free the stop's text unseen.
	void update_title();

	// For the tests.
	cbuffer_t const& get_text() const { return details_text; }
	slist_tpl<button_t*> const& get_place_buttons() const { return place_buttons; }
	slist_tpl<button_t*> const& get_line_buttons() const { return line_buttons; }
	slist_tpl<gui_label_t*> const& get_line_labels() const { return line_labels; }
	slist_tpl<button_t*> const& get_convoy_buttons() const { return convoy_buttons; }
	slist_tpl<gui_label_t*> const& get_convoy_labels() const { return convoy_labels; }
	gui_scrollpane_t& get_pane() { return details_pane; }

private:
	void clear_content();
	// Null for a row past the text area's last whole row.
	button_t* add_place_button(slist_tpl<button_t*>& list, koord target, sint32 y);
	gui_label_t* add_name_label(slist_tpl<gui_label_t*>& list, char const* name, spieler_t const* owner, sint32 y);
	sint32 write_factories(sint32 y);
	sint32 write_lines(sint32 y);
	sint32 write_convoys(sint32 y);
	sint32 write_connections(sint32 y);
	bool needs_rebuild() const;
	static karte_t* welt_of_stop();

	halthandle_t stop;
	uint8 seen_reconnect_counter = 0;
	spieler_t const* seen_player = nullptr;
	uint32 seen_line_count = 0;
	uint32 seen_convoy_count = 0;
	cbuffer_t title_text;
	cbuffer_t details_text;
	gui_container_t details_container;
	gui_textarea_t details_area;
	gui_scrollpane_t details_pane;
	slist_tpl<button_t*> place_buttons;
	slist_tpl<gui_label_t*> line_labels;
	slist_tpl<button_t*> line_buttons;
	slist_tpl<gui_label_t*> convoy_labels;
	slist_tpl<button_t*> convoy_buttons;
	slist_tpl<char*> label_names;
};

#endif
