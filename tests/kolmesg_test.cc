#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kolgraph16_text.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "tiny_world.h"

TEST(message, keeps_news_newest_first_and_drops_by_type)
{
	tiny_world_t world(40, 40);
	message_t news(world.get());
	news.add_msg("first", koord(1, 1), message_t::general);
	news.add_msg("second", koord::invalid, message_t::city | message_t::local_flag, 5, 7);
	ASSERT_EQ(news.get_list().get_count(), 2u);
	message_t::node const* const newest = news.get_list().front();
	EXPECT_STREQ(newest->msg, "second");
	EXPECT_EQ(newest->type, message_t::city | message_t::local_flag);
	EXPECT_EQ(newest->bild, 7);
	EXPECT_EQ(newest->get_type_shifted(), 1u << message_t::city);  // the filter ignores the flag

	news.set_flags(0xFF7F, 0, 0, 1 << message_t::chat);
	news.add_msg("chat", koord::invalid, message_t::chat);
	EXPECT_EQ(news.get_list().get_count(), 2u);

	// A position in the text: the first pair after '(' or '@' on the map.
	struct { char const* text; koord pos; } const rows[] = {
		{ "stuck at (3,4)", koord(3, 4) },
		{ "out (99,4) then @5,6", koord(5, 6) },
		{ "none here", koord::invalid },
		{ "(70000,1)", koord::invalid },
	};
	for (auto const& r : rows) {
		news.add_msg(r.text, koord::invalid, message_t::problems);
		EXPECT_EQ(news.get_list().front()->pos, r.pos) << r.text;
	}

	// A traffic jam is not repeated in the same 16 x 16 block within two months.
	uint32 const count = news.get_list().get_count();
	news.add_msg("jam", koord(17, 17), message_t::traffic_jams);
	news.add_msg("jam", koord(30, 20), message_t::traffic_jams);
	EXPECT_EQ(news.get_list().get_count(), count + 1);
	news.add_msg("jam", koord(33, 17), message_t::traffic_jams);
	EXPECT_EQ(news.get_list().get_count(), count + 2);

	news.clear_all();
	EXPECT_TRUE(news.get_list().empty());
}


// The list keeps what a save can hold again: the newest 2000 of all, which a
// game saves, and the newest 2000 shared ones, which a network game saves
// without the local ones; older ones only took memory for ever.
TEST(message, keeps_no_more_than_a_save_can_hold)
{
	tiny_world_t world(8, 8);
	struct { int shared, local, kept; char const* oldest; } const rows[] = {
		{ 2500, 0, 2000, "shared 500" },
		{ 1500, 1500, 3000, "shared 0" },      // every one is saved in one of the two ways
		{ 3000, 3000, 4000, "shared 1000" },   // the locals are newer
	};
	for (auto const& r : rows) {
		message_t news(world.get());
		news.set_flags(0, 0, 0, 0);
		for (int i = 0; i < r.shared; i++) {
			news.add_msg(("shared " + std::to_string(i)).c_str(), koord::invalid, message_t::general);
		}
		for (int i = 0; i < r.local; i++) {
			news.add_msg(("local " + std::to_string(i)).c_str(), koord::invalid, message_t::chat | message_t::local_flag);
		}
		EXPECT_EQ(news.get_list().get_count(), (uint32)r.kept) << r.shared << "/" << r.local;
		EXPECT_STREQ(news.get_list().back()->msg, r.oldest) << r.shared << "/" << r.local;
	}
}


// A long text keeps 255 bytes; in UTF-8 the character that would be cut goes whole.
TEST(message, long_texts_are_cut_before_a_character_they_would_split)
{
	std::string umlauts;
	for (int i = 0; i < 150; i++) {
		umlauts += "\xC3\xA4";  // two bytes each: byte 255 would end in the middle of one
	}
	struct { bool unicode; std::string text; size_t kept; } const rows[] = {
		{ true, umlauts, 254 },
		{ false, umlauts, 255 },  // 8-bit text: every byte is a character
		{ true, std::string(400, 'a'), 255 },
		{ true, "short \xC3\xA4", 8 },
	};
	tiny_world_t world(4, 4);
	message_t news(world.get());
	for (auto const& r : rows) {
		display_set_unicode(r.unicode);
		news.add_msg(r.text.c_str(), koord::invalid, message_t::general);
		display_set_unicode(false);
		EXPECT_EQ(strlen(news.get_list().front()->msg), r.kept) << r.text;
		EXPECT_EQ(r.text.compare(0, r.kept, news.get_list().front()->msg), 0);
	}
}
