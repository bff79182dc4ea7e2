#ifndef TESTS_PREVIEW_TOOL_H
#define TESTS_PREVIEW_TOOL_H

#include <algorithm>

#include "boden/grund.h"
#include "dings/zeiger.h"
#include "kolmenu_two_click.h"
#include "kolworld.h"

/**
 * A two-click tool that only shows its preview, as a player does who has
 * clicked a start and moves the pointer: the start marker and one preview
 * marker on every surface square of the rectangle from start to end, in
 * this copy alone. The markers may be given an owner, as the sign and
 * bridge previews have.
 */
class preview_tool_t : public two_click_werkzeug_t
{
public:
	preview_tool_t() : two_click_werkzeug_t(GENERAL_TOOL | 30) {}
	~preview_tool_t() override { clear_markers(true); }

	spieler_t* owner = nullptr;

	bool is_init_network_save() const override { return true; }

	// Start at start, pointer held down at end.
	void show(karte_t* welt, koord start, koord end)
	{
		flags = WFL_LOCAL;
		init(welt, nullptr);
		work(welt, nullptr, welt->lookup_kartenboden(start)->get_pos());
		move(welt, nullptr, 1, welt->lookup_kartenboden(end)->get_pos());
	}

protected:
	uint8 classify_pos(karte_t*, spieler_t*, koord3d const&, char const*&, koord3d const&) override { return RATE_PAIR; }
	char const* perform_work(karte_t*, spieler_t*, koord3d const&, koord3d const&) override { return nullptr; }
	void mark_tiles(karte_t* welt, spieler_t*, koord3d const& s, koord3d const& e) override
	{
		for (sint16 x = std::min(s.x, e.x); x <= std::max(s.x, e.x); x++) {
			for (sint16 y = std::min(s.y, e.y); y <= std::max(s.y, e.y); y++) {
				grund_t* const gr = welt->lookup_kartenboden(koord(x, y));
				if (!owner) {
					add_preview_marker(welt, gr, 0xFFFF, 0xFFFF);
					continue;
				}
				zeiger_t* const marker = new zeiger_t(welt, gr->get_pos(), owner);
				gr->obj_add(marker);
				preview_markers.append(marker);
			}
		}
	}
};

#endif
