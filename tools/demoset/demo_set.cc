/*
 * Builds the whole demo set and writes it to a folder. The drawing functions of the other files
 * return lists of nodes, which are put under one root per file and given a name. write_demo_set()
 * first makes the subfolders, then writes these object files and last the configuration and text
 * files, whose contents are plain strings built here. The first failure ends the run with false
 * and leaves what was written before it in place.
 */
#include "demo_set.h"

#include <cstdio>
#include <filesystem>

#include "demo_parts.h"
#include "pakwriter/pak_writer.h"

std::vector<demo_file_t> demo_set_files()
{
	std::vector<demo_file_t> files;
	// Takes the nodes by value and moves them under the root, so the pictures are not copied on
	// the way in. The order of the calls below is the order in which the files are written.
	auto add = [&files](char const* name, std::vector<pak_node_t> nodes) { files.push_back({ name, root_node(std::move(nodes)) }); };
	// The loader reads "ground.Outside.pak" before every other file: it gives the tile width.
	add("ground.Outside.pak", demo_outside());
	add("ground.pak", demo_grounds());
	add("skins.pak", demo_skins());
	add("symbol.BigLogo.pak", demo_big_logo());
	add("goods.pak", demo_goods());
	add("ways.pak", demo_ways());
	add("structures.pak", demo_structures());
	add("vehicles.pak", demo_vehicles());
	add("scenery.pak", demo_scenery());
	add("houses.pak", demo_houses());
	add("stations.pak", demo_stations());
	add("factories.pak", demo_factories());
	return files;
}

std::string demo_set_config()
{
	// The height has to match the pictures: demo_height_step and the grounds use 16 pixels for one
	// step, and another value here would no longer fit the slopes and walls drawn with it.
	return "# The demo object data's own settings, read after the program's and the user's.\n"
	       "# Its pictures are drawn for tiles of 64 pixels; one height step is 16 pixels.\n"
	       "tile_height = 16\n";
}

std::string demo_set_english()
{
	// Coal and grain are poured, flour comes in sacks, the oils flow. A
	// unit's text is printed right after its amount, so it brings its blank.
	return "# The demo set's goods categories\n"
	       "CATEGORY_01\nBulk goods\n"
	       "CATEGORY_02\nPiece goods\n"
	       "CATEGORY_03\nLiquids\n"
	       "# Units follow their amounts at once\n"
	       "tonnes\n tonnes\n"
	       "sacks\n sacks\n";
}

std::string demo_set_cityrules()
{
	// Patterns: rows of a square frame around the candidate square (the
	// centre), each row followed by one blank. s road, S no road, n natural
	// ground, h building, '.' anything.
	return "# How the demo set's cities grow.\n"
	       "renovation_percentage = 25\n"
	       "minimum_building_density = 25\n"
	       "# A house beside a straight stretch of road, never in front of a dead end.\n"
	       "house_1 = ... ... sss\n"
	       "house_1.chance = 0\n"
	       "# A house beside the end of a road or at a corner.\n"
	       "house_2 = ... ... ss.\n"
	       "house_2.chance = 4\n"
	       "# A house among houses.\n"
	       "house_3 = hhh h.. ...\n"
	       "house_3.chance = 16\n"
	       "# A road goes on straight, not beside another road.\n"
	       "road_1 = .n. S.S .s.\n"
	       "road_1.chance = 0\n"
	       "# A side street leaves a straight road.\n"
	       "road_2 = .n. S.S sss\n"
	       "road_2.chance = 8\n"
	       "# A road closes a gap of one square.\n"
	       "road_3 = .s. ... .s.\n"
	       "road_3.chance = 0\n";
}

std::string demo_set_menu_config()
{
	// The first part gives tools their icons and keys, the second fills the toolbars by bar and
	// position. Bar 0 is the main one and opens bars 1 to 7 through its own entries, so a new bar
	// needs such an entry as well. The adjacent strings are joined into one, so each line has to
	// bring its own line end.
	return "# The demo object data's tools: icons of its menu skins, keys and toolbars.\n"
	       "icon_width = 32\n"
	       "icon_height = 32\n"
	       "general_tool[0] = 0,0,,a\n"
	       "general_tool[1] = 1,1\n"
	       "general_tool[2] = 6,6\n"
	       "general_tool[3] = 7,7\n"
	       "general_tool[4] = 4,4\n"
	       "general_tool[5] = 5,5\n"
	       "general_tool[6] = 3,3,,m\n"
	       "general_tool[7] = 1,1\n"
	       "general_tool[8] = 7,7\n"
	       "general_tool[11] = 2,2\n"
	       "general_tool[30] = 2,2\n"
	       "simple_tool[0] = 6,p\n"
	       "simple_tool[1] = 7,>\n"
	       "simple_tool[2] = 4,S\n"
	       "simple_tool[8] = 4,+\n"
	       "simple_tool[9] = 5,-\n"
	       "simple_tool[12] = 2,#\n"
	       "simple_tool[13] = 3,t\n"
	       "simple_tool[14] = 2,h\n"
	       "simple_tool[17] = 1,Q\n"
	       "dialog_tool[0] = 0\n"
	       "dialog_tool[3] = ,w\n"
	       "dialog_tool[5] = ,f\n"
	       "dialog_tool[6] = ,P\n"
	       "dialog_tool[11] = ,j\n"
	       "dialog_tool[12] = ,l\n"
	       "dialog_tool[13] = ,s\n"
	       "dialog_tool[14] = ,H\n"
	       "dialog_tool[15] = ,V\n"
	       "dialog_tool[16] = ,T\n"
	       "dialog_tool[17] = ,G\n"
	       "dialog_tool[18] = ,F\n"
	       "toolbar[0][0] = general_tool[0]\n"
	       "toolbar[0][1] = general_tool[1]\n"
	       "toolbar[0][2] = simple_tool[0]\n"
	       "toolbar[0][3] = simple_tool[1]\n"
	       "toolbar[0][4] = -\n"
	       "toolbar[0][5] = simple_tool[8]\n"
	       "toolbar[0][6] = simple_tool[9]\n"
	       "toolbar[0][7] = toolbar[1],5,,View\n"
	       "toolbar[0][8] = toolbar[2],0,,LANDTOOLS\n"
	       "toolbar[0][9] = ways(1,0)\n"
	       "toolbar[0][10] = toolbar[3],1,,ROADTOOLS\n"
	       "toolbar[0][11] = toolbar[4],2,,RAILTOOLS\n"
	       "toolbar[0][12] = toolbar[5],3,,SHIPTOOLS\n"
	       "toolbar[0][13] = toolbar[6],4,,AIRTOOLS\n"
	       "toolbar[0][14] = toolbar[7],6,,GUIDEDTOOLS\n"
	       "toolbar[0][15] = -\n"
	       "toolbar[0][16] = simple_tool[2]\n"
	       "toolbar[0][17] = simple_tool[17]\n"
	       "toolbar[1][0] = simple_tool[12]\n"
	       "toolbar[1][1] = simple_tool[13]\n"
	       "toolbar[1][2] = simple_tool[14]\n"
	       "toolbar[2][0] = general_tool[2]\n"
	       "toolbar[2][1] = general_tool[3]\n"
	       "toolbar[2][2] = general_tool[4],,,16\n"
	       "toolbar[2][3] = general_tool[4],,,17\n"
	       "toolbar[2][4] = general_tool[5]\n"
	       "toolbar[2][5] = general_tool[6]\n"
	       "toolbar[2][6] = general_tool[11]\n"
	       "toolbar[2][7] = general_tool[30]\n"
	       "toolbar[2][8] = general_tool[8]\n"
	       "toolbar[3][0] = ways(1,0)\n"
	       "toolbar[3][1] = bridges(1)\n"
	       "toolbar[3][2] = tunnels(1)\n"
	       "toolbar[3][3] = signs(1)\n"
	       "toolbar[3][4] = buildings(34,1)\n"
	       "toolbar[3][5] = buildings(33,1)\n"
	       "toolbar[3][6] = buildings(35,0)\n"
	       "toolbar[4][0] = ways(2,0)\n"
	       "toolbar[4][1] = bridges(2)\n"
	       "toolbar[4][2] = tunnels(2)\n"
	       "toolbar[4][3] = signs(2)\n"
	       "toolbar[4][4] = wayobjs(2)\n"
	       "toolbar[4][5] = general_tool[7]\n"
	       "toolbar[4][6] = buildings(34,2)\n"
	       "toolbar[4][7] = buildings(33,2)\n"
	       "toolbar[4][8] = ways(2,7)\n"
	       "toolbar[4][9] = buildings(34,7)\n"
	       "toolbar[4][10] = buildings(33,7)\n"
	       "toolbar[4][11] = buildings(35,2)\n"
	       "toolbar[5][0] = ways(3,0)\n"
	       "toolbar[5][1] = buildings(11,3)\n"
	       "toolbar[5][2] = buildings(33,3)\n"
	       "toolbar[6][0] = ways(16,0)\n"
	       "toolbar[6][1] = ways(16,1)\n"
	       "toolbar[6][2] = buildings(34,16)\n"
	       "toolbar[6][3] = buildings(33,16)\n"
	       "toolbar[7][0] = ways(8,0)\n"
	       "toolbar[7][1] = bridges(8)\n"
	       "toolbar[7][2] = tunnels(8)\n"
	       "toolbar[7][3] = signs(8)\n"
	       "toolbar[7][4] = buildings(34,8)\n"
	       "toolbar[7][5] = buildings(33,8)\n"
	       "toolbar[7][6] = ways(5,0)\n"
	       "toolbar[7][7] = bridges(5)\n"
	       "toolbar[7][8] = tunnels(5)\n"
	       "toolbar[7][9] = signs(5)\n"
	       "toolbar[7][10] = buildings(34,5)\n"
	       "toolbar[7][11] = buildings(33,5)\n"
	       "toolbar[7][12] = ways(6,0)\n"
	       "toolbar[7][13] = bridges(6)\n"
	       "toolbar[7][14] = tunnels(6)\n"
	       "toolbar[7][15] = signs(6)\n"
	       "toolbar[7][16] = buildings(34,6)\n"
	       "toolbar[7][17] = buildings(33,6)\n"
	       "-\n";
}

namespace {

bool write_text(std::string const& path, std::string const& text)
{
	// Binary mode keeps the line ends as they are written above on every platform; an existing
	// file is replaced.
	FILE* const file = fopen(path.c_str(), "wb");
	if (!file) {
		return false;
	}
	bool const ok = fwrite(text.data(), 1, text.size(), file) == text.size();
	// The file is closed first and ok looked at second: the other way round a short write would
	// skip the close and leave the file open. Closing can fail as well, when buffered data does
	// not reach the disk, so its result counts too.
	return fclose(file) == 0 && ok;
}

}  // namespace

bool write_demo_set(std::string const& folder)
{
	std::error_code error;
	for (char const* sub : { "config", "text" }) {
		// folder is put directly before the names, so it has to end with a separator. The call
		// returns false for a folder that is already there, which is no failure; that is why the
		// error code is checked and not the result.
		std::filesystem::create_directories(folder + sub, error);
		if (error) {
			return false;
		}
	}
	pak_writer_t writer;
	writer.header = "Kolvarion demo object data\n";
	// All files are built in memory before the first one is written. The list is a temporary, but
	// the loop keeps it alive until its end.
	for (demo_file_t const& file : demo_set_files()) {
		if (!writer.write(folder + file.name, file.root)) {
			return false;
		}
	}
	// The calls run from top to bottom and stop at the first that fails, so the later files are
	// then not written.
	return write_text(folder + "config/dizedudo.duv", demo_set_config())
	    && write_text(folder + "config/cityrules.tab", demo_set_cityrules())
	    && write_text(folder + "config/menuconf.tab", demo_set_menu_config())
	    && write_text(folder + "text/en.tab", demo_set_english());
}
