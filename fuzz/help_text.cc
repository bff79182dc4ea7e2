// Arbitrary bytes as help files of the program folder (text/en/), which the
// help window reads, lays out, draws and follows links in, as the scenario
// window does with a scenario's texts: opening the full window with its
// index, drawing it, resizing it and clicking at every link must never
// crash, hang or touch memory they do not own.
//
// Input: one mode byte (bit 0: the texts are UTF-8), then the text of
// kolvarion.txt, a zero byte and the text of mainmenu.txt.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dataobj/umgebung.h"
#include "fuzz_headless.h"
#include "fuzz_scratch.h"
#include "gui/help_frame.h"
#include "gui/kolwin.h"
#include "kolevent.h"
#include "kolgraph16.h"
#include "kolgraph16_text.h"
#include "platform/kolsys.h"

namespace {

help_frame_t* open_window() { return dynamic_cast<help_frame_t*>(win_find_magic(help_frame_t::MAGIC)); }

// A press at the start of every link of the shown text, one after the other:
// each may change the text the next is looked for in.
void click_links()
{
	for (int i = 0; i < 4; i++) {
		help_frame_t* const help = open_window();
		if (!help) {
			return;
		}
		gui_flowtext_t& text = help->get_help_text();
		std::vector<koord> starts;
		for (gui_flowtext_t::hyperlink_t const& link : text.get_links()) {
			starts.push_back(link.tl);
		}
		if ((size_t)i >= starts.size()) {
			return;
		}
		event_t ev(EVC_PRESS);
		ev.event_code = MOUSE_LEFT;
		ev.press_x = ev.pos_x = starts[(size_t)i].x;
		ev.press_y = ev.pos_y = starts[(size_t)i].y;
		text.infowin_event(&ev);
		win_redraw_screen(0);
	}
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	umgebung_t::debug_level = 0;
	freopen("/dev/null", "w", stdout);
	fuzz_open_headless_screen();
	display_load_font(KOL_BINARY_DIR "/font/prop.fnt");
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	if (size < 1) {
		return 0;
	}
	std::string const files(reinterpret_cast<char const*>(data + 1), size - 1);
	size_t const zero = files.find('\0');
	std::string const first = files.substr(0, zero);
	std::string const second = zero == std::string::npos ? std::string() : files.substr(zero + 1);

	fuzz_scratch_t scratch;
	if (scratch.write("text/en/kolvarion.txt", reinterpret_cast<uint8_t const*>(first.data()), first.size()).empty() ||
	    scratch.write("text/en/mainmenu.txt", reinterpret_cast<uint8_t const*>(second.data()), second.size()).empty()) {
		return 0;
	}
	umgebung_t::program_dir.clear();
	umgebung_t::program_dir.append(scratch.folder().c_str());
	display_set_unicode(data[0] & 1);

	help_frame_t::open_help("kolvarion.txt");
	win_redraw_screen(0);
	if (help_frame_t* const help = open_window()) {
		help->resize_by(koord(-300, -300));
		win_redraw_screen(0);
		help->resize_by(koord(900, 900));
		win_redraw_screen(0);
	}
	click_links();
	help_frame_t::open_help("mainmenu.txt");
	win_redraw_screen(0);
	win_close_all(true);
	win_reset_state();
	display_set_unicode(0);
	return 0;
}
