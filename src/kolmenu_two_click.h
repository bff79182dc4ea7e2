#ifndef KOLMENU_TWO_CLICK_H
#define KOLMENU_TWO_CLICK_H

#include "kolmenu.h"

class ding_t;
class grund_t;

/**
 * A tool that needs two positions: the first click (or the start of a drag)
 * sets a start and places a start marker, moving the pointer shows a preview
 * between the start and the pointer, and the second click does the job for
 * the pair. A rating of a single square may also let the job run at once on
 * that square; ctrl then chooses the start instead.
 */
class two_click_werkzeug_t : public werkzeug_t
{
public:
	// Bits of a position's rating; 0 refuses the position.
	enum { RATE_ALONE = 1, RATE_PAIR = 2 };

	explicit two_click_werkzeug_t(uint16 id) : werkzeug_t(id) {}
	~two_click_werkzeug_t() override;

	// awaiting_start as one byte, then the start's x, y (sint16) and z (sint8).
	void rdwr_custom_data(uint8 player_nr, memory_rw_t* packet) override;
	// A click that only sets the start runs in the clicking copy alone.
	bool is_work_here_network_save(karte_t* welt, spieler_t* sp, koord3d pos) override;
	// The reset of the protocol; the clicks reset with it alone, not with a
	// tool's own selection work (which may open windows or choose again).
	bool init(karte_t* welt, spieler_t* sp) override;
	bool exit(karte_t* welt, spieler_t* sp) override { return two_click_werkzeug_t::init(welt, sp); }
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	char const* move(karte_t* welt, spieler_t* sp, uint16 buttons, koord3d pos) override;

	// A network command removes this tool's local preview before it runs
	// another player's work.
	virtual bool remove_preview_necessary() const { return false; }

	bool is_awaiting_start() const { return awaiting_start; }
	koord3d get_start() const { return start; }
	slist_tpl<zeiger_t*> const& get_preview_markers() const { return preview_markers; }
	zeiger_t const* get_start_marker() const { return start_marker; }

	// Removes the preview, and the start marker too when with_start.
	void clear_markers(bool with_start = true);
	// Every tool's markers, before the map they stand on goes.
	static void clear_all_markers();
	// Every tool's preview, whose grounds stand where the map is to change;
	// the starts stay.
	static void clear_all_previews();
	// After the map turned: each start follows its marker, which turned
	// with its ground.
	static void follow_start_markers();
	// A ground that some tool's preview dug for itself: this copy's display,
	// which a savegame leaves out.
	static bool is_preview_ground(grund_t const* gr);
	// A start or preview marker of some tool: written into no savegame.
	static bool is_marker(ding_t const* d);

protected:
	// Places the preview from start to end, appending each marker it makes.
	virtual void mark_tiles(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) = 0;
	// Does the job; end invalid for a job on the start square alone.
	virtual char const* perform_work(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) = 0;
	// Rates a position (start invalid for a first click); may replace the
	// error text, which starts empty.
	virtual uint8 classify_pos(karte_t* welt, spieler_t* sp, koord3d const& pos, char const*& error,
	                           koord3d const& start) = 0;
	virtual uint16 get_start_marker_image() const;

	// The start becomes pos; the marker stands only in the copy that acts.
	void start_at(karte_t* welt, koord3d const& pos);

	// A preview marker with the given images on the ground gr.
	zeiger_t* add_preview_marker(karte_t* welt, grund_t* gr, uint16 image, uint16 after_image);

	slist_tpl<zeiger_t*> preview_markers;

private:
	bool awaiting_start = true;
	koord3d start = koord3d(0, 0, 0);
	zeiger_t* start_marker = nullptr;

	void note_markers();
	// The tools that have markers on the map.
	static slist_tpl<two_click_werkzeug_t*> with_markers;
};

#endif
