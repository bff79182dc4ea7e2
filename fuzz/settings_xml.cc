// Arbitrary bytes as settings.xml: reading it must refuse it or take it,
// settings taken must save and read back, and the new-world dialog that
// start-up opens with them must build its preview without a fault.
//
// Input: one form byte (0: the bytes as they are, 1: behind the binary
// header, 2: behind the XML header), then the file's bytes.
// KOL_SETTINGS_SEEDS=<folder>/ makes the target write the settings of a
// fresh program there, in both forms, as seeds.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "fuzz_headless.h"
#include "fuzz_scratch.h"
#include "kolversion.h"
#include "gui/kolwin.h"
#include "gui/welt_gui.h"
#include "kolgraph16.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "tiny_world.h"

namespace {

settings_t fresh_settings;

// What read_settings_xml and everything after it change, as a fresh program has it.
void reset()
{
	umgebung_t::default_settings = fresh_settings;
	umgebung_t::init();
	umgebung_t::scroll_multiplier = 1;
	umgebung_t::window_snap_distance = 8;
	umgebung_t::language_iso = "en";
	umgebung_t::nickname = "";
	umgebung_t::debug_level = 0;
}

void write_seed(char const* folder, char const* name, loadsave_t::mode_t mode, char form)
{
	std::string const path = std::string(folder) + name;
	loadsave_t file;
	if (!file.wr_open(path.c_str(), mode, "settings only/", KOL_VERSION_TEXT)) {
		return;
	}
	umgebung_t::rdwr(&file);
	umgebung_t::default_settings.rdwr(&file);
	file.close();
	// The target's form byte in front.
	FILE* const in = fopen(path.c_str(), "rb");
	std::string bytes(1, form);
	for (int c; in && (c = fgetc(in)) != EOF;) {
		bytes += (char)c;
	}
	if (in) {
		fclose(in);
	}
	if (FILE* const out = fopen(path.c_str(), "wb")) {
		fwrite(bytes.data(), 1, bytes.size(), out);
		fclose(out);
	}
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	umgebung_t::debug_level = 0;
	freopen("/dev/null", "w", stdout);
	fuzz_open_headless_screen();
	fresh_settings = umgebung_t::default_settings;
	if (char const* const folder = getenv("KOL_SETTINGS_SEEDS")) {
		write_seed(folder, "binary.xml", loadsave_t::binary, 0);
		write_seed(folder, "xml.xml", loadsave_t::xml, 0);
		write_seed(folder, "zipped.xml", loadsave_t::zipped, 0);
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	if (size < 1) {
		return 0;
	}
	static char const binary_head[] = "Kolvarion 0.112.4-settings only/\n";
	static char const xml_head[] = "<?xml version=\"1.0\"?>\n<Kolvarion version=\"0.112.4\" pak=\"settings only/\">\n";
	std::string bytes;
	switch (data[0] % 3) {
		case 1: bytes = binary_head; break;
		case 2: bytes = xml_head; break;
		default: break;
	}
	bytes.append(reinterpret_cast<char const*>(data + 1), size - 1);

	fuzz_scratch_t scratch;
	std::string const path = scratch.write("settings.xml", reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size());
	scratch.output("settings.xml.newer");
	if (path.empty()) {
		return 0;
	}
	reset();
	if (umgebung_t::read_settings_xml(path.c_str())) {
		// Taken settings save and read back.
		std::string const again = scratch.output("again.xml");
		if (!umgebung_t::write_settings_xml(again.c_str()) || !umgebung_t::read_settings_xml(again.c_str())) {
			abort();
		}
		// Start-up's new-world dialog, on a copy of the defaults.
		tiny_world_t world(8, 8);
		settings_t settings = umgebung_t::default_settings;
		bool started = false;
		{
			welt_gui_t dialog(world.get(), &settings, &started);
		}
		win_close_all(true);
	}
	reset();
	return 0;
}
