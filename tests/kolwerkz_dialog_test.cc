// Where the dialog tools differ from opening their window: who may use
// them, and in which copies of a network game.
#include <gtest/gtest.h>

#include "dataobj/network.h"
#include "dataobj/umgebung.h"
#include "kolwerkz.h"
#include "player/spieler.h"
#include "tiny_world.h"

// Each tool gets its own icon number, so get_icon answers either that number, when the player may
// use the tool, or 0xFFFF when not. Where init is called too, it has to refuse in the same cases.
TEST(dialog_tools, icons_and_selections_follow_player_trees_and_network)
{
	tiny_world_t w;
	w.add_players();
	spieler_t* const anna = w->get_spieler(0);
	spieler_t* const pub = w->get_spieler(1);

	wkz_lines_t lines;
	lines.set_icon(5);
	EXPECT_EQ(lines.get_icon(anna), 5);
	EXPECT_EQ(lines.get_icon(pub), 0xFFFF) << "the public player runs no lines";
	EXPECT_FALSE(lines.init(w.get(), pub));

	wkz_treebuilder_t trees;
	trees.set_icon(6);
	EXPECT_EQ(trees.get_icon(anna), 0xFFFF) << "no tree descriptors loaded";
	EXPECT_FALSE(trees.init(w.get(), anna));

	wkz_enlarge_map_t enlarge;
	wkz_climates_t climates;
	wkz_settings_t settings;
	// The casts give the braced list one element type; three different pointer types would not
	// deduce.
	for (werkzeug_t* const t : { (werkzeug_t*)&enlarge, (werkzeug_t*)&climates, (werkzeug_t*)&settings }) {
		t->set_icon(7);
		EXPECT_EQ(t->get_icon(anna), 7);
		EXPECT_FALSE(t->is_init_network_save()) << "its choice travels in a network game";
	}
	// Both globals outlive this test, so their values are kept here and put back below. The checks
	// between are EXPECTs, which carry on after a failure and so still reach the restore.
	bool const was = umgebung_t::network_game;
	uint16 const port = network_server_port;
	umgebung_t::network_game = true;
	network_server_port = 0;  // a client's copy
	for (werkzeug_t* const t : { (werkzeug_t*)&enlarge, (werkzeug_t*)&climates, (werkzeug_t*)&settings }) {
		EXPECT_EQ(t->get_icon(anna), 0xFFFF);
		EXPECT_STREQ(t->get_tooltip(anna), "deactivated in online mode");
		EXPECT_FALSE(t->init(w.get(), anna));
	}
	network_server_port = 13353;  // the server's copy
	EXPECT_EQ(enlarge.get_icon(anna), 0xFFFF) << "never in a network game";
	EXPECT_EQ(climates.get_icon(anna), 7);
	EXPECT_EQ(settings.get_icon(anna), 7);
	EXPECT_STREQ(settings.get_tooltip(anna), "Setting");
	network_server_port = port;
	umgebung_t::network_game = was;

	// Opposite to the three tools above: true here means that init stays in this copy, while work
	// does not.
	wkz_save_t save;
	EXPECT_TRUE(save.is_init_network_save());
	EXPECT_FALSE(save.is_work_network_save());
}
