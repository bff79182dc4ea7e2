// Arbitrary bytes as config/menuconf.tab: reading the tools' icons, keys
// and cursor settings and the toolbars built from them must never crash,
// hang or touch memory they do not own. Each input starts with new tools
// and no toolbars.
#include <cstddef>
#include <cstdint>

#include "dataobj/umgebung.h"
#include "fuzz_scratch.h"
#include "gui/werkzeug_waehler.h"
#include "kolmenu.h"
#include "kolmenu_toolbar.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static bool const ready = (umgebung_t::debug_level = 0, true);
	(void)ready;
	fuzz_scratch_t scratch;
	create_tool_tables();
	if (!scratch.write("config/menuconf.tab", data, size).empty()) {
		werkzeug_t::read_menu(scratch.folder().c_str());
	}
	free_tool_tables();
	for (toolbar_t* const bar : werkzeug_t::toolbar_tool) {
		delete bar->get_werkzeug_waehler();
		delete bar;
	}
	werkzeug_t::toolbar_tool.clear();
	return 0;
}
