// Start-up, the runs of the world and the shut-down, in their fixed order:
// later steps read what earlier ones set.

#include "kolmain.h"
#include "kolcity.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "besch/pakset_info.h"
#include "besch/sound_besch.h"
#include "bauer/vehikelbauer.h"
#include "dings/baum.h"
#include "gui/banner.h"
#include "gui/components/button.h"
#include "gui/kolwin.h"
#include "gui/news_sink.h"
#include "gui/news_window_sink.h"
#include "gui/pakselector.h"
#include "gui/sprachengui.h"
#include "gui/ticker.h"
#include "gui/welt_gui.h"
#include "kolmenu.h"
#include "kolmenu_toolbar.h"
#include "convoihandle_t.h"
#include "dataobj/loadsave.h"
#include "dataobj/network.h"
#include "dataobj/settings.h"
#include "dataobj/tabfile.h"
#include "dataobj/tabfileobj.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "halthandle_t.h"
#include "kolevent.h"
#include "kolgraph16.h"
#include "kolgraph16_prims.h"
#include "kolintr.h"
#include "kolmem.h"
#include "kolmesg.h"
#include "kolsound.h"
#include "koltools.h"
#include "kolversion.h"
#include "kolview.h"
#include "kolworld.h"
#include "linehandle_t.h"
#include "world_speed_meter.h"
#include "platform/kolaudio.h"
#include "platform/kolsys.h"
#include "utils/cbuffer.h"
#include "utils/log.h"
#include "utils/plain_file.h"
#include "utils/searchfolder.h"

namespace {

uint16 const default_server_port = 13353;

// Leading decimal digits with an optional sign; anything else reads as 0.
long read_number(char const* text)
{
	return text ? strtol(text, nullptr, 10) : 0;
}

bool has_option(int argc, char** argv, char const* option)
{
	return get_option(argc, argv, option, 0) != nullptr;
}

uint16 server_port(int argc, char** argv)
{
	long const port = read_number(get_option(argc, argv, "-server", 1));
	return port > 0 && port <= 65535 ? (uint16)port : default_server_port;
}

// The leading letters of the user's locale, for the log.
char const* get_locale_code()
{
	static char code[4];
	setlocale(LC_ALL, "");
	char const* const name = setlocale(LC_ALL, nullptr);
	size_t n = 0;
	for (; name && n < 3 && ((name[n] >= 'a' && name[n] <= 'z') || (name[n] >= 'A' && name[n] <= 'Z')); n++) {
		code[n] = (char)(name[n] | 0x20);
	}
	code[n] = 0;
	setlocale(LC_ALL, "C");
	return n ? code : nullptr;
}

// mkdir -p; existing folders are no error, anything else of their names is.
bool make_folders(char const* path)
{
	cbuffer_t part;
	for (char const* p = path; *p; p++) {
		if (*p == '/' && p != path) {
			part.clear();
			part.append(path, (size_t)(p - path));
			if (dr_mkdir(part.get_str()) != 0 && errno != EEXIST) {
				return false;
			}
		}
	}
	if (dr_mkdir(path) == 0) {
		return true;
	}
	// A file of that name is there, not a folder to put files in.
	struct stat st;
	return errno == EEXIST && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

void normalise_folder(plainstring& folder)
{
	char const* const text = folder.c_str();
	size_t const n = text ? strlen(text) : 0;
	if (n == 0) {
		return;
	}
	cbuffer_t buf;
	buf.append(text);
	if (text[n - 1] == '\\') {
		buf.clear();
		buf.append(text, n - 1);
		buf.append("/");
	}
	else if (text[n - 1] != '/') {
		buf.append("/");
	}
	folder = buf.get_str();
}

bool change_to(char const* folder)
{
	if (chdir(folder) != 0) {
		program_log->warning("kolmain", "cannot change to %s", folder);
		return false;
	}
	return true;
}

// A server resumes the game of its last run when that was made with this
// object data: "server<port>-network.sve" in the user folder, whose stored
// object-data name is the one a save with this folder stores.
bool server_restart_file(plainstring& savegame)
{
	change_to(umgebung_t::home_dir);
	char name[64];
	snprintf(name, sizeof(name), "server%d-network.sve", network_server_port);
	loadsave_t file;
	if (!file.rd_open(name)) {
		return false;
	}
	char const* const stored = file.get_pak_extension();
	// A savegame keeps only the last part of the set's folder name, cut as
	// a long one is; the folder may be named with more (from the root, say).
	char const* const folder = umgebung_t::pak_file_path.c_str();
	char set[64] = "";
	if (folder && strlen(folder) >= 2) {
		loadsave_t::pak_name(folder, set);
	}
	bool const same_set = strcmp(set, stored) == 0;
	file.close();
	if (same_set) {
		savegame = name;
	}
	return same_set;
}

// The user's add-ons of the chosen object-data set; add-ons are switched off
// for the rest of the run (and, through settings.xml, for later runs) when
// none can be read.
void load_addon_paks()
{
	change_to(umgebung_t::home_dir);
	cbuffer_t folder;
	folder.printf("addons/%s", umgebung_t::pak_file_path.c_str());
	struct stat st;
	// Most players have no add-ons: nothing to load is nothing to report.
	bool const present = stat(folder.get_str(), &st) == 0 && S_ISDIR(st.st_mode);
	if (present && !obj_reader_t::load(folder.get_str(), translator::translate("Loading addon paks ..."))) {
		fprintf(stderr, "reading addon object data failed (disabling).\n");
		fprintf(stderr, "%s%s holds no pak file that could be read.\n", umgebung_t::home_dir, folder.get_str());
		umgebung_t::default_settings.set_with_private_paks(false);
	}
	change_to(umgebung_t::program_dir.get_str());
}

// Display request from -res; false for an invalid value.
bool apply_resolution(char const* value, sint16& w, sint16& h, sint16& fullscreen)
{
	struct mode { sint16 w, h, full; };
	static mode const modes[6] = {
		{ 640, 480, 1 }, { 800, 600, 1 }, { 1024, 768, 1 }, { 1280, 1024, 1 }, { 704, 560, 0 }, { 1028, 1028, 0 },
	};
	if (!value || value[0] < '1' || value[0] > '6') {
		return false;
	}
	mode const& m = modes[value[0] - '1'];
	w = m.w;
	h = m.h;
	fullscreen = m.full;
	return true;
}

// The default world of a first start: small, one city, a few industries.
void create_default_world(karte_t* welt)
{
	settings_t s;
	s.copy_city_road_types(umgebung_t::default_settings);
	s.reset_climate_borders();
	s.set_use_timeline(1);
	s.set_groesse(64, 64);
	s.set_anzahl_staedte(1);
	s.set_factory_count(3);
	s.set_tourist_attractions(1);
	s.set_verkehr_level(7);
	// The creation puts the view on the first city.
	welt->init(&s, nullptr);
}

// A terminal's interrupt or the system's request to end: the loops end at
// their next check and the shut-down runs, settings included.
karte_t* running_world = nullptr;

extern "C" void quit_on_signal(int)
{
	// Two flags are set, nothing else: the loop ends at its next check.
	if (running_world) {
		running_world->stop_main_loop(true);
	}
	umgebung_t::quit_program = true;
}

// The value of an option that holds a secret, taken out of the command line,
// which other users of the machine can read while the program runs. False
// when the option has no value.
bool take_secret_option(int argc, char** argv, char const* option, plainstring& value)
{
	for (int i = 1; i + 1 < argc; i++) {
		if (strcmp(argv[i], option) == 0) {
			value = argv[i + 1];
			memset(argv[i + 1], 0, strlen(argv[i + 1]));
			return true;
		}
	}
	return false;
}

void write_settings()
{
	if (!umgebung_t::home_dir) {
		return;
	}
	cbuffer_t path;
	path.printf("%ssettings.xml", umgebung_t::home_dir);
	umgebung_t::write_settings_xml(path.get_str());
}

}


char const* get_option(int argc, char** argv, char const* option, int index)
{
	for (int i = 1; i < argc; i++) {
		if (strcmp(argv[i], option) == 0 && i + index < argc) {
			return argv[i + index];
		}
	}
	return nullptr;
}


uint32 clamp_fps(char const* value)
{
	long const n = read_number(value);
	return (uint32)(n < 5 ? 5 : n > 100 ? 100 : n);
}


bool read_screen_size(char const* const value, sint16& width, sint16& height)
{
	// Read wide: a size past 16 bits must not wrap into another size.
	char* end = nullptr;
	long const w = strtol(value, &end, 10);
	if (end == value || *end != 'x') {
		return false;
	}
	char const* const second = end + 1;
	long const h = strtol(second, &end, 10);
	if (end == second || w < 0 || h < 0 || w > 32767 || h > 32767) {
		return false;
	}
	width = (sint16)w;
	height = (sint16)h;
	return true;
}


sint16 clamp_startyear(char const* value)
{
	long const n = read_number(value);
	return (sint16)(n < 1 ? 1 : n > 2999 ? 2999 : n);
}


void print_help()
{
	printf("\n---------------------------------------\n"
	       "  Kolvarion " KOL_VERSION_TEXT ", built " KOL_BUILD_DATE "\n"
	       "  a game of transport and its economy\n"
	       "---------------------------------------\n"
	       "command line parameters available: \n"
	       " -addons              loads also addons (with -objects)\n"
	       " -async               asynchronic images, only for SDL\n"
	       " -debug NUM           enables debuging (1..5)\n"
	       " -freeplay            play with endless money\n"
	       " -fullscreen          starts kolvarion in fullscreen mode\n"
	       " -fps COUNT           framerate (from 5 to 100)\n"
	       " -h | -help | --help  displays this help\n"
	       " -lang CODE           starts with specified language\n"
	       " -load FILE[.sve]     loads game in file 'save/FILE.sve'\n"
	       " -log                 enables logging to file 'vuri.log'\n"
	       " -noaddons            does not load any addon (default)\n"
	       " -nomidi              turns off background music\n"
	       " -nosound             turns off ambient sounds\n"
	       " -objects DIR_NAME/   load the pakset in specified directory\n"
	       " -pause               starts game with paused after loading\n"
	       " -res N               starts in specified resolution: \n"
	       "                      1=640x480, 2=800x600, 3=1024x768, 4=1280x1024\n"
	       " -screensize WxH      set screensize to width W and height H\n"
	       " -server [PORT]       starts program as server (for network game)\n"
	       "                     without port specified uses 13353\n"
	       " -announce            Enable server announcements\n"
	       " -server_dns FQDN/IP  FQDN or IP address of server for announcements\n"
	       " -server_name NAME    Name of server for announcements\n"
	       " -server_admin_pw PW  password for server administration\n"
	       " -singleuser          Save everything in program directory (portable version)\n"
	       " -sizes               Show current size of some structures\n"
	       " -startyear N         start in year N\n"
	       " -timeline            enables timeline\n"
	       " -times               does some simple profiling\n"
	       " -until MONTH         quits when MONTH = (month*12+year-1) starts\n"
	       " -use_workdir         use current dir as basedir\n"
	       "\n");
}


char const* get_home_folder()
{
	static char buffer[1024];
	char const* const xdg = getenv("XDG_DATA_HOME");
	char const* const home = getenv("HOME");
	int n;
	// A relative XDG_DATA_HOME is invalid and ignored, as the XDG convention has it.
	if (xdg && *xdg == '/') {
		n = snprintf(buffer, sizeof(buffer), "%s/kolvarion", xdg);
	}
	else if (home && *home) {
		n = snprintf(buffer, sizeof(buffer), "%s/.local/share/kolvarion", home);
	}
	else {
		fprintf(stderr, "Neither XDG_DATA_HOME nor HOME is set: the program folder %s is the user folder.\n",
		        umgebung_t::program_dir.get_str());
		n = snprintf(buffer, sizeof(buffer), "%s", umgebung_t::program_dir.get_str());
		// Drop the final slash; it comes back below.
		if (n > 0 && buffer[n - 1] == '/') {
			buffer[--n] = 0;
		}
	}
	if (n <= 0 || n + 16 >= (int)sizeof(buffer) || !make_folders(buffer)) {
		fprintf(stderr, "Cannot make the user folder %s\n", buffer);
		return nullptr;
	}
	strcat(buffer, "/");
	static char const* const subfolders[] = { "maps", "save", "screenshot" };
	for (char const* const sub : subfolders) {
		cbuffer_t path;
		path.printf("%s%s", buffer, sub);
		make_folders(path.get_str());
	}
	return buffer;
}


bool download_pak_sets(char const* program_dir, bool single_user)
{
	cbuffer_t script;
	script.printf("%sget_pak.sh", program_dir);
	if (access(script.get_str(), X_OK) != 0) {
		return false;
	}
	pid_t const child = fork();
	if (child < 0) {
		return false;
	}
	if (child == 0) {
		// No shell: the folder name cannot become part of a command.
		char* const args[] = { const_cast<char*>(script.get_str()), const_cast<char*>(single_user ? "1" : "0"), nullptr };
		execv(args[0], args);
		_exit(127);
	}
	int status = 0;
	while (waitpid(child, &status, 0) < 0) {
		if (errno != EINTR) {
			return false;
		}
	}
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
		fprintf(stderr, "%s failed (status %d).\n", script.get_str(), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
		return false;
	}
	return true;
}


int kolmain(int argc, char** argv)
{
	std::set_new_handler(kol_new_handler);
	umgebung_t::init();
	// A request to end lets the start-up run out and the shut-down write
	// the settings back.
	signal(SIGINT, quit_on_signal);
	signal(SIGTERM, quit_on_signal);
	sint16 disp_width = 0, disp_height = 0, fullscreen = 0;
	sint32 month_limit = 2147483647;
	plainstring admin_pw;
	bool const admin_pw_given = take_secret_option(argc, argv, "-server_admin_pw", admin_pw);

	for (char const* const help : { "-h", "-?", "-help", "--help" }) {
		if (has_option(argc, argv, help)) {
			print_help();
			return 0;
		}
	}

	// Program folder.
	if (!has_option(argc, argv, "-use_workdir")) {
		cbuffer_t folder;
		folder.append(argv[0]);
		char const* const text = folder.get_str();
		char const* const slash = strrchr(text, '/');
		if (!slash) {
			fprintf(stderr, "Cannot tell the program folder from %s; use -use_workdir.\n", text);
			return 1;
		}
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(text, (size_t)(slash - text) + 1);
		if (chdir(umgebung_t::program_dir.get_str()) != 0) {
			fprintf(stderr, "Cannot change to the program folder %s\n", umgebung_t::program_dir.get_str());
			return 1;
		}
	}
	else {
		char cwd[1024];
		if (!getcwd(cwd, sizeof(cwd))) {
			fprintf(stderr, "Cannot read the working folder\n");
			return 1;
		}
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.printf("%s/", cwd);
	}
	printf("Use work dir %s\n", umgebung_t::program_dir.get_str());

	uint16 const builtin_multiplier = umgebung_t::default_settings.get_pak_diagonal_multiplier();
	sint8 const builtin_tile_height = umgebung_t::tile_height;

	printf("Reading low level config data ...\n");
	bool single_user = has_option(argc, argv, "-singleuser");
	{
		tabfile_t config;
		if (config.open("config/dizedudo.duv")) {
			tabfileobj_t contents;
			config.read(contents);
			if (contents.get_int("singleuser_install", single_user ? 1 : 0) == 1) {
				single_user = true;
			}
		}
	}
	umgebung_t::home_dir = single_user ? umgebung_t::program_dir.get_str() : get_home_folder();
	if (!umgebung_t::home_dir) {
		return 1;
	}
	change_to(umgebung_t::home_dir);

	umgebung_t::debug_level = 0;
	bool const debug = has_option(argc, argv, "-debug");
	if (debug) {
		char const* const level = get_option(argc, argv, "-debug", 1);
		umgebung_t::debug_level = (uint8)(level && level[0] >= '0' && level[0] <= '9' ? atoi(level) : 4);
	}

	cbuffer_t greeting;
	greeting.printf("Kolvarion %s built %s r%d", KOL_VERSION_TEXT, KOL_BUILD_DATE, KOL_REVISION);
	if (has_option(argc, argv, "-log")) {
		cbuffer_t log_name;
		if (has_option(argc, argv, "-server")) {
			log_name.printf("%svuri-server%d.log", umgebung_t::home_dir, server_port(argc, argv));
		}
		else {
			log_name.printf("%svuri.log", umgebung_t::home_dir);
		}
		init_logging(log_name.get_str(), true, debug, greeting.get_str());
	}
	else if (debug) {
		init_logging("stderr", true, true, greeting.get_str());
	}
	else {
		init_logging(nullptr, false, false, greeting.get_str());
	}

	cbuffer_t settings_path;
	settings_path.printf("%ssettings.xml", umgebung_t::home_dir);
	bool const settings_read = umgebung_t::read_settings_xml(settings_path.get_str());

	change_to(umgebung_t::program_dir.get_str());
	plainstring pak_folder;
	umgebung_t::read_base_config(disp_width, disp_height, fullscreen, pak_folder);
	// A folder from a configuration file is written by hand, often without
	// its separator; every path below is joined to it as it stands.
	normalise_folder(pak_folder);

	if (has_option(argc, argv, "-freeplay")) {
		umgebung_t::default_settings.set_freeplay(true);
	}
	bool const objects_given = get_option(argc, argv, "-objects", 1) != nullptr;
	if (objects_given) {
		pak_folder = get_option(argc, argv, "-objects", 1);
		normalise_folder(pak_folder);
	}
	umgebung_t::pak_file_path = pak_folder;

	if (has_option(argc, argv, "-server")) {
		uint16 const port = server_port(argc, argv);
		program_log->message("kolmain()", "Server started on port %i", port);
		// A server that cannot listen ends the program right here.
		umgebung_t::network_game = network_init_server(port);
	}
	else {
		umgebung_t::server_announce = 0;
	}

	program_log->message("kolmain::main()", "Version: %s  Date: %s", KOL_VERSION_TEXT, KOL_BUILD_DATE);
	program_log->message("Debuglevel", "%i", umgebung_t::debug_level);
	program_log->message("program_dir", "%s", umgebung_t::program_dir.get_str());
	program_log->message("home_dir", "%s", umgebung_t::home_dir);
	char const* const locale = get_locale_code();
	program_log->message("locale", "%s", locale ? locale : "(none)");

	if (has_option(argc, argv, "-sizes")) {
		show_sizes();
	}
	register_pak_readers();
	obj_reader_t::load_skins();

	change_to(umgebung_t::program_dir.get_str());
	if (char const* const res = get_option(argc, argv, "-res", 0)) {
		if (!apply_resolution(get_option(argc, argv, "-res", 1), disp_width, disp_height, fullscreen)) {
			fprintf(stderr, "invalid resolution, argument must be 1,2,3 or 4\n"
			                "1=640x480, 2=800x600, 3=1024x768, 4=1280x1024, 5=windowed\n");
			return 0;
		}
		(void)res;
	}
	if (has_option(argc, argv, "-fullscreen")) {
		fullscreen = 1;
	}
	if (has_option(argc, argv, "-screensize")) {
		char const* const size = get_option(argc, argv, "-screensize", 1);
		if (!size || !read_screen_size(size, disp_width, disp_height)) {
			fprintf(stderr, "invalid argument for -screensize option\nargument must be of format like 800x600\n");
			return 1;
		}
	}

	char const* const backend = getenv("KOLVARION_BACKEND");
	if (backend && strcmp(backend, "headless") == 0) {
		dr_select_backend(dr_backend_kind::headless);
	}
	if (!dr_init(!has_option(argc, argv, "-net"), !has_option(argc, argv, "-async"))) {
		fprintf(stderr, "Failed to initialize backend.\n");
		return 1;
	}
	int sw = 0, sh = 0;
	dr_screen_size(sw, sh);
	// A window larger than the screen would show its middle, where the start
	// window stands, out of sight.
	if (sw > 0 && sh > 0 && (disp_width > sw || disp_height > sh)) {
		program_log->message("kolmain", "display request %dx%d is larger than the screen %dx%d", disp_width, disp_height, sw, sh);
		disp_width = (sint16)(disp_width > sw ? sw : disp_width);
		disp_height = (sint16)(disp_height > sh ? sh : disp_height);
	}
	// A size below 0 (a configuration file's) is no request either: the surface
	// would be as wide as its low bits say.
	if (disp_width <= 0 || disp_height <= 0) {
		if (fullscreen) {
			disp_width = (sint16)sw;
			disp_height = (sint16)sh;
		}
		else {
			disp_width = (sint16)(sw > 0 && sw < 704 ? sw : 704);
			disp_height = (sint16)(sh > 0 && sh < 560 ? sh : 560);
		}
	}

	program_log->notice("Preparing display ...");
	program_log->message("kolmain", "kolgraph_init disp_width=%d, disp_height=%d, fullscreen=%d", disp_width, disp_height, fullscreen);
	kolgraph_init(disp_width, disp_height, fullscreen != 0);
	int surface_width = 0, surface_height = 0;
	dr_get_surface_size(surface_width, surface_height);
	// The surface is rounded up to whole 16-pixel tiles; its width is the one realised.
	program_log->message("kolmain", ".. results in disp_width=%d, disp_height=%d", surface_width, display_get_height());
	dr_show_pointer(true);
	// From here on news reach the player in windows.
	news_window_sink_t news_windows;

	// A run to a month limit, or one without a screen anybody could look at,
	// is unattended: nobody answers its windows, every question takes its
	// default. "-until" without a month sets no limit.
	bool const unattended = get_option(argc, argv, "-until", 1) != nullptr || dr_get_backend_kind() == dr_backend_kind::headless;
	auto choose_pak_set = [unattended]() {
		if (unattended) {
			// Only the choice the chooser makes by itself.
			pakselector_t chooser;
			chooser.fill_list();
			return;
		}
		ask_pak_set();
	};
	if (!modal_pak_chosen()) {
		choose_pak_set();
		if (umgebung_t::quit_program) {
			kolgraph_close();
			return 0;
		}
		if (!modal_pak_chosen()) {
			download_pak_sets(umgebung_t::program_dir.get_str(), single_user);
			choose_pak_set();
			if (umgebung_t::quit_program) {
				kolgraph_close();
				return 0;
			}
		}
		if (!modal_pak_chosen()) {
			fprintf(stderr, "*** No pak set found ***\n\nMost likely, you have no pak set installed.\n"
			                "Please download and install a pak set (graphics).\n");
			kolgraph_close();
			return 0;
		}
	}

	// The add-on switches count only together with a chosen object-data set.
	sint8 addons_option = 0;
	if (objects_given && has_option(argc, argv, "-noaddons")) {
		addons_option = -1;
	}
	else if (objects_given && has_option(argc, argv, "-addons")) {
		addons_option = 1;
	}
	umgebung_t::read_pak_config(umgebung_t::pak_file_path.c_str(), builtin_multiplier, builtin_tile_height, addons_option);

	convoihandle_t::init(1024);
	linehandle_t::init(1024);
	halthandle_t::init(1024);

	if (!has_option(argc, argv, "-nosound") && dr_sound_init()) {
		program_log->notice("Reading compatibility sound data ...");
		sound_besch_t::init();
	}
	else {
		sound_set_mute(true);
	}

	if (!translator::load(umgebung_t::pak_file_path.c_str())) {
		program_log->fatal("kolmain::main()", "Unable to load any language files\n*** PLEASE INSTALL PROPER BASE FILES ***\n\n"
		                   "either run ./get_lang_files.sh\n\nor\n\ndownload a complete kolvarion archive and put the text/ folder here.");
	}
	if (char const* const lang = get_option(argc, argv, "-lang", 1)) {
		if (strlen(lang) > 1) {
			translator::set_language(lang);
		}
		if (translator::get_language() < 0) {
			// A typing error on the command line, no fault of the program.
			program_log->set_error_echo(stderr);
			program_log->error("kolmain", "Illegal language defintion \"%s\"", lang);
			program_log->set_error_echo(nullptr);
			network_shutdown();
			kolgraph_close();
			return 1;
		}
		umgebung_t::language_iso = translator::get_current_lang_info()->iso;
	}
	else if (settings_read && umgebung_t::language_iso.c_str()) {
		translator::set_language(umgebung_t::language_iso.c_str());
	}
	sprachengui_t::init_font_and_numbers();

	change_to(umgebung_t::program_dir.get_str());
	program_log->notice("Reading city configuration ...");
	stadt_t::cityrules_init(umgebung_t::pak_file_path.c_str());
	program_log->notice("Reading speedbonus configuration ...");
	vehikelbauer_t::speedbonus_init(umgebung_t::pak_file_path.c_str());
	program_log->notice("Reading menu configuration ...");
	create_tool_tables();

	program_log->notice("Reading object data from %s...", umgebung_t::pak_file_path.c_str());
	if (!obj_reader_t::load(umgebung_t::pak_file_path.c_str(), translator::translate("Loading paks ..."))) {
		fprintf(stderr, "No object data found in %s\n", umgebung_t::pak_file_path.c_str());
		kolgraph_close();
		return 1;
	}
	if (umgebung_t::default_settings.get_with_private_paks()) {
		load_addon_paks();
	}
	// The checks name what is missing; the player sees it without a log too.
	program_log->set_error_echo(stderr);
	bool const complete = obj_reader_t::laden_abschliessen();
	program_log->set_error_echo(nullptr);
	if (!complete) {
		// A world on missing descriptors would fail later in less obvious ways.
		fprintf(stderr, "The object data in %s is incomplete (see the messages above); the game cannot start.\n",
		        umgebung_t::pak_file_path.c_str());
		kolgraph_close();
		return 1;
	}
	pakset_info_t::calculate_checksum();
	pakset_info_t::debug();
	button_t::load_skin_images();

	program_log->notice("Reading menu configuration ...");
	werkzeug_t::read_menu(umgebung_t::pak_file_path.c_str());
	karte_ansicht_t::menu_height = werkzeug_t::toolbar_tool.get_count() ? werkzeug_t::toolbar_tool[0]->iconsize.y : 0;

	if (translator::get_language() < 0) {
		if (unattended) {
			program_log->warning("ask_language", "No language selected, will use english!");
			translator::set_language("en");
		}
		else {
			ask_language();
		}
		sprachengui_t::init_font_and_numbers();
	}

	bool pause_after_load = has_option(argc, argv, "-pause");

	// Savegame choice.
	bool new_world = true;
	plainstring savegame;
	if (char const* const load = get_option(argc, argv, "-load", 1)) {
		new_world = false;
		change_to(umgebung_t::home_dir);
		if (strncmp(load, "net:", 4) == 0) {
			savegame = load;
		}
		else {
			cbuffer_t name;
			name.printf("save/%s", load);
			savegame = searchfolder_t::complete_path(name.get_str(), "sve");
		}
		program_log->notice("loading savegame \"%s\"", load);
	}
	else if (network_server_port != 0 && server_restart_file(savegame)) {
		new_world = false;
	}
	else {
		change_to(umgebung_t::program_dir.get_str());
		cbuffer_t demo;
		umgebung_t::append_pak_path(demo, umgebung_t::pak_file_path.c_str(), "demo.sve");
		if (FILE* const f = fopen_plain(demo.get_str(), "rb")) {
			fclose(f);
			savegame = demo.get_str();
			program_log->message("kolmain", "loadgame file found at %s", demo.get_str());
		}
	}

	if (char const* const timeline = get_option(argc, argv, "-timeline", 1)) {
		umgebung_t::default_settings.set_use_timeline((uint8)read_number(timeline));
	}
	if (char const* const year = get_option(argc, argv, "-startyear", 1)) {
		umgebung_t::default_settings.set_starting_year(clamp_startyear(year));
	}

	change_to(umgebung_t::home_dir);
	if (dr_midi_init()) {
		program_log->notice("Reading midi data ...");
		if (!midi_init(umgebung_t::home_dir) && !midi_init(umgebung_t::program_dir.get_str())) {
			program_log->notice("Midi disabled ...");
		}
		if (has_option(argc, argv, "-nomidi")) {
			midi_set_mute(true);
		}
	}
	else {
		program_log->notice("Midi disabled ...");
		midi_set_mute(true);
	}
	midi_set_shuffle(umgebung_t::music_shuffle);
	if (umgebung_t::sound_off || sound_get_mute()) {
		sound_set_mute(true);
	}
	// The environment's music switch is what midi_get_mute reads first.
	if (midi_get_mute()) {
		midi_set_mute(true);
	}
	sound_set_global_volume(umgebung_t::sound_volume);
	midi_set_volume(umgebung_t::music_volume);
	if (!midi_get_mute()) {
		midi_play(0);
		midi_set_volume(umgebung_t::music_volume);
	}

	settings_t world_settings = umgebung_t::default_settings;
	world_settings.set_groesse(64, 64);
	karte_t* const welt = new karte_t(world_settings);
	karte_ansicht_t* const view = new karte_ansicht_t(welt);
	welt->set_view(view);
	welt->get_message()->set_flags(0, 0, 0, 0);

	if (char const* const fps = get_option(argc, argv, "-fps", 1)) {
		umgebung_t::fps = clamp_fps(fps);
	}
	if (has_option(argc, argv, "-announce")) {
		umgebung_t::server_announce = 1;
	}
	if (char const* const dns = get_option(argc, argv, "-server_dns", 1)) {
		umgebung_t::server_dns = dns;
	}
	if (char const* const name = get_option(argc, argv, "-server_name", 1)) {
		umgebung_t::server_name = name;
	}
	if (admin_pw_given) {
		// Never logged, and gone from the command line since the start; the
		// configuration file is still the safer place for it.
		umgebung_t::server_admin_pw = admin_pw;
	}

	change_to(umgebung_t::home_dir);
	set_random_seed(dr_time(), dr_time());
	clear_random_mode(7);

	bool loaded = false;
	plainstring load_failure;
	if (savegame.c_str() && *savegame.c_str()) {
		// Why a game cannot be loaded reaches the player without a log too.
		program_log->set_error_echo(stderr);
		loaded = welt->laden(savegame.c_str());
		program_log->set_error_echo(nullptr);
		if (!loaded && welt->get_load_failure()) {
			load_failure = welt->get_load_failure();
		}
		if (loaded && has_option(argc, argv, "-freeplay")) {
			welt->get_settings().set_freeplay(true);
		}
	}
	sint32 const autosave = umgebung_t::autosave;
	if (!loaded) {
		program_log->message("init with default map", "(failing will be a pak error!)");
		savegame = "";
		new_world = true;
		umgebung_t::autosave = 0;
		create_default_world(welt);
	}
	interrupt_init(welt, view);
	win_attach_world(welt);
	if (werkzeug_t::toolbar_tool.get_count() > 0) {
		werkzeug_t::toolbar_tool[0]->init(welt, welt->get_active_player());
	}
	if (!loaded) {
		// The default world lives a little before anybody sees it.
		welt->switch_fast_forward(true);
		welt->sync_step(5000, true, false);
		welt->advance_months(5);
		welt->step();
		welt->step();
		umgebung_t::autosave = autosave;
	}
	welt->switch_fast_forward(false);
	baum_t::recalc_outline_color();
	if (has_option(argc, argv, "-times")) {
		show_times(welt, view);
	}

	char const* const until = get_option(argc, argv, "-until", 1);
	if (until) {
		// Clamped, not cast: a negative month has passed already and one beyond
		// 32 bits never comes, but the loop's unsigned quit month would read the
		// first as the far future and the second as whatever its low bits say.
		long const month = read_number(until);
		month_limit = month < 0 ? 0 : month > 2147483647L ? 2147483647 : (sint32)month;
		welt->switch_fast_forward(true);
		welt->set_fast_forward_unthrottled(true);
	}
	welt->reset_timer();
	// A network game steps only from its main loop, in step with the others.
	bool const networked = umgebung_t::network_game || network_server_port != 0;
	if (networked) {
		interrupt_disable();
	}
	else {
		interrupt_enable();
	}
	display_show_pointer(true);
	dr_show_pointer(true);
	dr_busy_pointer(false);
	welt->set_dirty();
	sprachengui_t::init_font_and_numbers();
	win_close_all(true);
	if (!networked) {
		welt->get_message()->clear_all();
	}
	if (load_failure.c_str()) {
		// Its news window went with the others; the player must still see it.
		news_sink_t::show_plain(load_failure.c_str());
	}
	if (unattended) {
		new_world = false;
	}
	running_world = welt;
	if (umgebung_t::quit_program) {
		// Asked to end during the start-up.
		welt->stop_main_loop(true);
	}

	while (!umgebung_t::quit_program) {
		check_midi();
		if (!umgebung_t::network_game && new_world) {
			program_log->notice("Show banner ... ");
			fflush(stdout);
			ticker_push("Welcome to Kolvarion", koord::invalid, 32769);
			modal_dialogue(new banner_t(welt), -1, welt, modal_never_done);
			new_world = win_count() == 0;
		}
		if (umgebung_t::quit_program) {
			break;
		}
		welt->get_message()->set_flags(umgebung_t::message_flags[0], umgebung_t::message_flags[1],
		                               umgebung_t::message_flags[2], umgebung_t::message_flags[3]);
		if (!umgebung_t::network_game && network_server_port == 0) {
			welt->set_paused(pause_after_load);
			pause_after_load = false;
		}
		if (until && !welt->is_paused()) {
			// Every world starts paused, so the switch above could not take
			// hold; an unattended run is to go as fast as it can.
			welt->switch_fast_forward(true);
		}
		if (new_world) {
			bool started = false;
			modal_dialogue(new welt_gui_t(welt, &umgebung_t::default_settings, &started), 3, welt, modal_never_done);
			if (umgebung_t::quit_program) {
				break;
			}
			if (!started && !umgebung_t::network_game) {
				// Closed without a new world or the load dialog: back to the
				// start window, which leads to a new map again or out of the game.
				continue;
			}
		}
		program_log->notice("Running world, pause=%i, fast forward=%i ... ", welt->is_paused(), welt->is_fast_forward());
		fflush(stdout);
		world_speed_meter_t const speed(welt);
		welt->interactive((uint32)month_limit);
		if (dr_get_backend_kind() == dr_backend_kind::headless) {
			speed.report(stdout);
		}
		new_world = !unattended;
		welt->get_message()->get_flags(&umgebung_t::message_flags[0], &umgebung_t::message_flags[1],
		                               &umgebung_t::message_flags[2], &umgebung_t::message_flags[3]);
		welt->switch_fast_forward(false);
		welt->set_paused(false);
		set_random_seed(dr_time(), dr_time());
		program_log->notice("World finished ...");
	}

	signal(SIGINT, SIG_DFL);
	signal(SIGTERM, SIG_DFL);
	running_world = nullptr;
	interrupt_disable();
	change_to(umgebung_t::home_dir);
	write_settings();
	win_close_all(true);
	free_tool_tables();
	win_attach_world(nullptr);
	interrupt_release(welt);
	delete welt;
	delete view;
	network_shutdown();
	kolgraph_close();
	midi_exit();
	return 0;
}
