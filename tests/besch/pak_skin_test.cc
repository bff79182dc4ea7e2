// Skins: the role tables, the extra menu skins, optional roles, overrides,
// reference targets and the end of the program without a required role.
#include <gtest/gtest.h>

#include "besch/reader/image_reader.h"
#include "besch/skin_besch.h"
#include "besch/skinverwaltung.h"
#include "kolgraph16_images.h"
#include "pak_picture_fixture.h"
#include "pakwriter/pak_base_set.h"
#include "pakwriter/pak_pictures.h"

namespace {

pak_node_t skin(uint32 type, char const* name, int pictures = 2)
{
	std::vector<pak_node_t> images;
	for (int i = 0; i < pictures; i++) {
		images.push_back(image_node(pak_picture_t(2, 2, pak_rgb(i, 7, 9))));
	}
	return skin_node(type, name, images);
}

// Skins read for one test; the roles are emptied and the pictures freed after.
struct skin_fixture_t
{
	picture_reading_t pictures;

	~skin_fixture_t() { skinverwaltung_t::clear_roles(); }

	bool read(std::vector<pak_node_t> nodes) { return read_tree(root_node(std::move(nodes))); }
	bool contains(std::string const& part) const { return pictures.log.contains(part); }
};

std::vector<pak_node_t> required_without(char const* role)
{
	std::vector<pak_node_t> nodes;
	for (pak_node_t& node : required_skin_nodes()) {
		std::string const name(node.children[0].data.begin(), node.children[0].data.end() - 1);
		if (name != role) {
			nodes.push_back(std::move(node));
		}
	}
	return nodes;
}

} // namespace

TEST(pak_skin, required_roles_with_the_tunnel_fallback)
{
	skin_fixture_t f;
	ASSERT_TRUE(f.read(required_skin_nodes()));
	EXPECT_EQ(skinverwaltung_t::menu_window_skin, nullptr);  // not required
	ASSERT_NE(skinverwaltung_t::cursor_marked, nullptr);
	EXPECT_STREQ(skinverwaltung_t::cursor_marked->get_name(), "Marked");
	EXPECT_STREQ(skinverwaltung_t::menu_general_tools->get_name(), "GeneralTools");
	EXPECT_NE(skinverwaltung_t::menu_general_tools, skinverwaltung_t::cursor_general_tools);
	EXPECT_EQ(skinverwaltung_t::misc_tunnel_texture, nullptr);
	for (obj_type const type : { obj_menu, obj_cursor, obj_symbol, obj_misc, obj_field, obj_smoke }) {
		EXPECT_TRUE(obj_reader_t::get_reader(type)->successfully_loaded());
	}
	EXPECT_EQ(skinverwaltung_t::misc_tunnel_texture, skinverwaltung_t::misc_sidewalk);
	EXPECT_TRUE(f.contains("skin_reader_t::successfully_loaded()"));
}

TEST(pak_skin, pictures_of_a_skin)
{
	skin_fixture_t f;
	ASSERT_TRUE(f.read({ skin(obj_symbol, "Logo", 3) }));
	skin_besch_t const* const logo = skinverwaltung_t::symbol_logo;
	ASSERT_NE(logo, nullptr);
	EXPECT_EQ(logo->get_bild_anzahl(), 3);
	EXPECT_EQ(logo->get_bild_nr(2), f.pictures.first_image + 2);
	EXPECT_EQ(logo->get_bild_nr(5), 0xFFFF);
	EXPECT_EQ(logo->get_bild(-1), nullptr);
}

TEST(pak_skin, extra_menu_skins_by_name_prefix)
{
	skin_fixture_t f;
	ASSERT_TRUE(f.read({ skin(obj_menu, "ToolsOfRail"), skin(obj_menu, "ToolsOfRoad"), skin(obj_menu, "WindowSkin") }));
	EXPECT_TRUE(f.contains("Extra object ToolsOfRail added."));
	EXPECT_FALSE(f.contains("Extra object WindowSkin"));
	ASSERT_NE(skinverwaltung_t::menu_window_skin, nullptr);

	skin_besch_t const* const rail = skinverwaltung_t::get_extra("ToolsOfRail,2", 11);
	ASSERT_NE(rail, nullptr);
	EXPECT_STREQ(rail->get_name(), "ToolsOfRail");
	EXPECT_STREQ(skinverwaltung_t::get_extra("ToolsOf", 7)->get_name(), "ToolsOfRoad");  // the newest first
	EXPECT_EQ(skinverwaltung_t::get_extra("ToolsOfShip", 11), nullptr);
}

TEST(pak_skin, optional_unknown_and_overridden_skins)
{
	skin_fixture_t f;
	ASSERT_TRUE(f.read({ skin(obj_symbol, "BigLogo"), skin(obj_cursor, "Mouse"), skin(obj_cursor, "Nobody"),
	                     skin(obj_misc, "Stranger"), skin(obj_symbol, "Logo", 1) }));
	EXPECT_STREQ(skinverwaltung_t::optional_big_logo->get_name(), "BigLogo");
	EXPECT_STREQ(skinverwaltung_t::optional_mouse->get_name(), "Mouse");
	EXPECT_TRUE(f.contains("Spurious object 'Stranger' loaded (will not be referenced anyway)!"));
	EXPECT_FALSE(f.contains("Nobody"));  // dropped without a word

	// A later skin of a role replaces the earlier one: the user's folder
	// overrides the program's.
	skin_besch_t const* const first = skinverwaltung_t::symbol_logo;
	ASSERT_TRUE(f.read({ skin(obj_symbol, "Logo", 2) }));
	EXPECT_TRUE(f.contains("Notice: obj Logo already defined"));
	EXPECT_NE(skinverwaltung_t::symbol_logo, first);
	EXPECT_EQ(skinverwaltung_t::symbol_logo->get_bild_anzahl(), 2);
	// The replaced skin is freed with the replacement; the sanitizer build
	// finds it when it is not.
}

TEST(pak_skin, field_and_smoke_skins_are_reference_targets)
{
	skin_fixture_t f;
	pak_node_t user(picture_reading_t::holder);
	user.add(xref_node(obj_field, "Wheat", true)).add(xref_node(obj_smoke, "Steam", true));
	// Barley is named by nobody: it goes when the references are resolved.
	ASSERT_TRUE(f.read({ user, skin(obj_field, "Wheat"), skin(obj_smoke, "Steam"), skin(obj_field, "Barley") }));
	ASSERT_TRUE(obj_reader_t::resolve_xrefs());
	skin_besch_t const* const wheat = f.pictures.child<skin_besch_t>(0, 0);
	ASSERT_NE(wheat, nullptr);
	EXPECT_STREQ(wheat->get_name(), "Wheat");
	EXPECT_STREQ(f.pictures.child<skin_besch_t>(0, 1)->get_name(), "Steam");
}

TEST(pak_skin, a_field_skin_inside_a_descriptor_stays_with_it_though_nobody_names_it)
{
	skin_fixture_t f;
	pak_node_t user(picture_reading_t::holder);
	user.add(skin(obj_field, "Oats"));
	ASSERT_TRUE(f.read({ user }));
	ASSERT_TRUE(obj_reader_t::resolve_xrefs());
	skin_besch_t const* const oats = f.pictures.child<skin_besch_t>(0, 0);
	ASSERT_NE(oats, nullptr);
	EXPECT_STREQ(oats->get_name(), "Oats");
}

// A damaged or missing skin file must not end the program: the object data
// is refused with the role named, and start-up stops with its own message.
TEST(pak_skin, a_missing_required_role_refuses_the_object_data)
{
	skin_fixture_t f;
	ASSERT_TRUE(f.read(required_without("Marked")));
	EXPECT_TRUE(skinverwaltung_t::alles_geladen(skinverwaltung_t::menu));
	EXPECT_FALSE(skinverwaltung_t::alles_geladen(skinverwaltung_t::cursor));
	EXPECT_TRUE(f.contains("12skin_besch_t-object Marked not found.\n*** PLEASE INSTALL PROPER BASE FILE AND CHECK PATH"));
}

TEST(pak_skin, a_skin_below_a_dropped_descriptor_stays_with_its_role)
{
	skin_fixture_t f;
	pak_node_t meadow = ground_node("Meadow", { { image_node(pak_picture_t(2, 2, pak_rgb(1, 1, 1))) } });
	meadow.add(skin(obj_menu, "NestedTools"));
	pak_node_t outer = skin(obj_menu, "OuterTools");
	outer.children[2].add(skin(obj_menu, "InnerTools"));  // inside the outer skin's picture list
	ASSERT_TRUE(f.read({ meadow, outer }));
	skin_besch_t const* const nested = skinverwaltung_t::get_extra("NestedTools", 11);
	ASSERT_NE(nested, nullptr);
	EXPECT_EQ(nested->get_bild_anzahl(), 2);  // the dropped ground freed only its own parts
	ASSERT_NE(skinverwaltung_t::get_extra("InnerTools", 10), nullptr);
	// Both skins of one tree are freed once when the roles are emptied.
}

TEST(pak_skin, a_field_skin_referring_to_itself_is_freed_with_its_menu_skin)
{
	skin_fixture_t f;
	// Resolution makes the field skin its own child: freeing the menu skin
	// around it must not follow that loop.
	pak_node_t field = skin(obj_field, "Wheat");
	field.add(xref_node(obj_field, "Wheat", true));
	pak_node_t menu = skin(obj_menu, "FieldTools");
	menu.add(field);
	ASSERT_TRUE(f.read({ menu }));
	ASSERT_TRUE(obj_reader_t::resolve_xrefs());
	skin_besch_t const* const tools = skinverwaltung_t::get_extra("FieldTools", 10);
	ASSERT_NE(tools, nullptr);
	skin_besch_t const* const wheat = tools->get_child<skin_besch_t>(3);
	ASSERT_NE(wheat, nullptr);
	EXPECT_EQ(wheat->get_child<skin_besch_t>(3), wheat);
	skinverwaltung_t::clear_roles();  // frees the menu skin
	// No owner keeps a field skin; it goes while its pictures still exist.
	obj_reader_t::delete_unkept_tree(const_cast<skin_besch_t*>(wheat));
}
