#ifndef DEMOSET_DEMO_SET_H
#define DEMOSET_DEMO_SET_H

#include <string>
#include <vector>

#include "pakwriter/pak_node.h"

/**
 * The demo object data: a small but complete set, every picture drawn by
 * code. The same bytes on every run: nothing depends on time, addresses or
 * the order in which a folder lists its files.
 */
struct demo_file_t
{
	std::string name;  // the pak file's name inside the set's folder
	pak_node_t root;
};

// Every pak file of the set, in a fixed order.
std::vector<demo_file_t> demo_set_files();

// The set's own config/dizedudo.duv.
std::string demo_set_config();

// The set's config/cityrules.tab: how its cities grow.
std::string demo_set_cityrules();

// The set's own config/menuconf.tab: tool icons, keys and toolbars.
std::string demo_set_menu_config();

// The set's own English texts, text/en.tab: the names of its goods
// categories, which only the set can give.
std::string demo_set_english();

// Writes the pak files, config/ and text/ into the folder (ending in '/', made
// when missing); false when a file cannot be written.
bool write_demo_set(std::string const& folder);

#endif
