#ifndef TESTS_DISPLAY_RECORDER_H
#define TESTS_DISPLAY_RECORDER_H

#include <string>
#include <vector>

#include "kolgraph16_draw.h"
#include "kolgraph16_sink.h"

// Records the renderer's drawing calls while it lives, one entry per call,
// in the order made.
class display_recorder_t : public display_sink_t
{
public:
	struct call_t
	{
		enum what_t { image, clip_line, clear_clips, activate_clips, fillbox, text } what;
		image_kind_t kind;
		int n;      // image number, clip mask, activated mask or colour
		int x, y;   // position (first point of a clip line)
		int x1, y1; // second point of a clip line; box width and height
		int player;
		uint16 blend;
		std::string str;
	};

	display_recorder_t() : previous(display_sink) { display_sink = this; }
	~display_recorder_t() override { display_sink = previous; }

	void image(image_kind_t kind, uint16 n, int x, int y, int player, uint16 blend, bool) override
	{
		calls.push_back({ call_t::image, kind, n, x, y, 0, 0, player, blend, {} });
	}
	void add_clip_line(int x0, int y0, int x1, int y1, int mask) override
	{
		calls.push_back({ call_t::clip_line, plain, mask, x0, y0, x1, y1, 0, 0, {} });
	}
	void clear_clip_lines() override { calls.push_back({ call_t::clear_clips, plain, 0, 0, 0, 0, 0, 0, 0, {} }); }
	void activate_clip_lines(int mask) override
	{
		calls.push_back({ call_t::activate_clips, plain, mask, 0, 0, 0, 0, 0, 0, {} });
	}
	void fillbox(int x, int y, int w, int h, uint8 colour, bool) override
	{
		calls.push_back({ call_t::fillbox, plain, colour, x, y, w, h, 0, 0, {} });
	}
	void text(int x, int y, uint8 colour, char const* t) override
	{
		calls.push_back({ call_t::text, plain, colour, x, y, 0, 0, 0, 0, t ? t : "" });
	}

	// The image numbers drawn, in order.
	std::vector<int> images() const
	{
		std::vector<int> out;
		for (call_t const& c : calls) {
			if (c.what == call_t::image) {
				out.push_back(c.n);
			}
		}
		return out;
	}

	// The calls of one kind.
	std::vector<call_t> of(call_t::what_t what) const
	{
		std::vector<call_t> out;
		for (call_t const& c : calls) {
			if (c.what == what) {
				out.push_back(c);
			}
		}
		return out;
	}

	void clear() { calls.clear(); }

	std::vector<call_t> calls;

private:
	display_sink_t* previous;
};

// The plain, player-coloured and blended image forms the main view installs
// before it draws, while it lives: a window's world view drawn by an earlier
// test in the same process leaves its unzoomed ones installed.
struct main_view_forms_t
{
	display_image_proc const kept_normal = display_normal;
	display_image_proc const kept_color = display_color;
	display_blend_proc const kept_blend = display_blend;

	main_view_forms_t()
	{
		display_normal = [](image_id n, int x, int y, int, bool, bool dirty) { display_img(n, x, y, false, dirty); };
		display_color = display_color_img;
		display_blend = display_img_blend;
	}
	~main_view_forms_t()
	{
		display_normal = kept_normal;
		display_color = kept_color;
		display_blend = kept_blend;
	}
};

#endif
