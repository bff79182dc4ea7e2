#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

#include "dataobj/umgebung.h"
#include "death_text.h"
#include "halthandle_t.h"
#include "tpl/inthashtable_tpl.h"
#include "tpl/plainstringhashtable_tpl.h"
#include "tpl/ptrhashtable_tpl.h"
#include "tpl/slist_tpl.h"
#include "tpl/stringhashtable_tpl.h"
#include "utils/log.h"

namespace {

template<class T> std::vector<std::string> string_keys(T const& table)
{
	std::vector<std::string> keys;
	for (auto const& entry : table) {
		keys.push_back(entry.key);
	}
	return keys;
}

template<class T> std::vector<typename T::node_t> entries(T const& table)
{
	std::vector<typename T::node_t> out;
	for (auto const& entry : table) {
		out.push_back(entry);
	}
	return out;
}

// Runs f with the program log writing errors to a file and returns the file.
template<class F> std::string logged_errors(F f)
{
	// One file per test: ctest runs the tests of this file side by side.
	std::string const path = std::string(testing::TempDir()) + "kol_hashtable_" + std::to_string(getpid()) + "_" +
		testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
	umgebung_t::debug_level = 1;
	{
		log_t log(path.c_str(), true, false, false, nullptr);
		log_t* const saved = program_log;
		program_log = &log;
		f();
		program_log = saved;
	}
	umgebung_t::debug_level = 0;
	std::ifstream in(path);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(stringhash_t, sums_the_first_16_unsigned_bytes)
{
	struct case_t { char const* key; uint32 hash; uint8 bucket; };
	case_t const cases[] = {
		{ "abc", 294, 92 },
		{ "", 0, 0 },
		{ "ab", 195, 94 },
		{ "ba", 195, 94 },
		{ "abcdefghijklmnop", 1672, 56 },
		{ "abcdefghijklmnopq", 1672, 56 },
		{ "\xff\x80", 383, 80 },
	};
	for (case_t const& c : cases) {
		EXPECT_EQ(stringhash_t::hash(c.key), c.hash) << c.key;
		EXPECT_EQ((stringhashtable_tpl<int>::get_hash(c.key)), c.bucket) << c.key;
	}
	EXPECT_LT(stringhash_t::comp("ab", "abc"), 0);
	EXPECT_GT(stringhash_t::comp("\xff", "a"), 0);  // bytes compare unsigned
}

TEST(hashtable_tpl, walks_in_key_order_whatever_the_insertion_order)
{
	stringhashtable_tpl<int> texts;
	EXPECT_TRUE(texts.empty());
	EXPECT_TRUE(texts.begin() == texts.end());
	for (char const* key : { "b", "a", "ab" }) {
		EXPECT_TRUE(texts.put(key, 1));
	}
	EXPECT_EQ(string_keys(texts), (std::vector<std::string>{ "ab", "a", "b" }));

	stringhashtable_tpl<int> anagrams;
	anagrams.put("ba", 1);
	anagrams.put("ab", 2);
	anagrams.put("abcdefghijklmnopq", 3);
	anagrams.put("abcdefghijklmnop", 4);
	EXPECT_EQ(string_keys(anagrams), (std::vector<std::string>{ "abcdefghijklmnop", "abcdefghijklmnopq", "ab", "ba" }));
	EXPECT_EQ(anagrams.get("abcdefghijklmnopq"), 3);
	EXPECT_EQ(anagrams.get("abcdefghijklmnop"), 4);

	struct int_case_t { std::vector<sint32> keys; std::vector<sint32> walk; };
	int_case_t const int_cases[] = {
		{ { 106, 1, 5 }, { 1, 5, 106 } },
		{ { 202, 0, 101 }, { 0, 101, 202 } },
		{ { 67, 66, -1 }, { 66, -1, 67 } },  // -1 lies in bucket 67, below 67 as a signed key
	};
	for (int_case_t const& c : int_cases) {
		inthashtable_tpl<sint32, int> ints;
		for (sint32 k : c.keys) {
			ints.put(k, k);
		}
		std::vector<sint32> walk;
		for (auto const& e : ints) {
			walk.push_back(e.key);
		}
		EXPECT_EQ(walk, c.walk);
	}
	EXPECT_EQ((inthashtable_tpl<sint32, int>::get_hash(-1)), 67);
}

TEST(hashtable_tpl, unsigned_keys_far_apart_keep_their_order)
{
	// 0 and 2147483715 share bucket 0 and are more than 2^31 apart: a
	// subtracting comparison would put them out of order and lose one.
	inthashtable_tpl<uint32, int> table;
	table.put(2147483715u, 2);
	table.put(0u, 1);
	table.put(4294967295u - 100u, 3);  // 4294967195, bucket 0 too
	std::vector<uint32> walk;
	for (auto const& e : table) {
		walk.push_back(e.key);
	}
	EXPECT_EQ(walk, (std::vector<uint32>{ 0u, 2147483715u, 4294967195u }));
	EXPECT_EQ(table.get(0u), 1);
	EXPECT_EQ(table.get(2147483715u), 2);
	EXPECT_EQ(table.get(4294967195u), 3);
	EXPECT_EQ(table.get(101u), 0);

	// Signed keys compare as signed numbers, also more than 2^31 apart.
	inthashtable_tpl<sint32, int> s;
	sint32 const lowest = -2147483647 - 1;  // bucket 34
	s.put(2147483647 - 100, 2);              // bucket 34 as well
	s.put(lowest, 1);
	s.put(34, 3);
	std::vector<sint32> signed_walk;
	for (auto const& e : s) {
		signed_walk.push_back(e.key);
	}
	EXPECT_EQ(signed_walk, (std::vector<sint32>{ lowest, 34, 2147483647 - 100 }));
	EXPECT_EQ(s.get(lowest), 1);
	EXPECT_EQ(s.get(2147483647 - 100), 2);

	// Pointer keys: found whatever the distance between the addresses.
	static char block[4096];
	ptrhashtable_tpl<char const*, int> pointers;
	std::vector<char const*> keys = { block + 4000, block, block + 101, block + 202, block + 7 };
	for (size_t i = 0; i < keys.size(); i++) {
		EXPECT_TRUE(pointers.put(keys[i], (int)i));
	}
	for (size_t i = 0; i < keys.size(); i++) {
		EXPECT_EQ(pointers.get(keys[i]), (int)i);
	}
	char const* previous = nullptr;
	uint8 previous_bucket = 0;
	for (auto const& e : pointers) {
		uint8 const bucket = ptrhashtable_tpl<char const*, int>::get_hash(e.key);
		if (previous && bucket == previous_bucket) {
			EXPECT_LT(previous, e.key);
		}
		previous = e.key;
		previous_bucket = bucket;
	}
	EXPECT_EQ(ptrhash_tpl<char const*>::comp((char const*)0x10, (char const*)(uintptr_t)0xFFFFFFFFFFFFFF00ull), -1);
}

TEST(hashtable_tpl, put_set_get_access_remove)
{
	stringhashtable_tpl<int const*> table;
	int one = 1, two = 2, three = 3;
	EXPECT_EQ(table.get("x"), nullptr);
	EXPECT_EQ(&table.get("x"), &table.get("y"));  // one shared nix
	EXPECT_EQ(table.remove("x"), nullptr);

	std::string const log = logged_errors([&] {
		EXPECT_TRUE(table.put("key", &one));
		std::string const same = "key";  // another pointer to an equal text
		EXPECT_FALSE(table.put(same.c_str(), &two));
	});
	EXPECT_EQ(log.find("ERROR: hashtable_tpl::put:\tDuplicate hash!\n"), 0u) << log;
	EXPECT_EQ(table.get("key"), &one);
	EXPECT_EQ(table.get_count(), 1u);

	char const* const first_key = table.begin()->key;
	std::string const other = "key";
	EXPECT_EQ(table.set(other.c_str(), &two), &one);
	EXPECT_EQ(table.begin()->key, first_key);  // the entry keeps its key pointer
	EXPECT_EQ(table.set("new", &three), nullptr);
	EXPECT_EQ(table.get_count(), 2u);

	EXPECT_EQ(table.access("none"), nullptr);
	*table.access("new") = &one;
	EXPECT_EQ(table.get("new"), &one);

	EXPECT_EQ(table.remove("key"), &two);
	EXPECT_EQ(table.get_count(), 1u);
	EXPECT_EQ(table.get("key"), nullptr);

	table.clear();
	EXPECT_TRUE(table.empty());
	EXPECT_TRUE(table.put("again", &three));
	EXPECT_EQ(table.get("again"), &three);

	// Handle values answer the unbound handle for an absent name.
	stringhashtable_tpl<halthandle_t> stops;
	EXPECT_FALSE(stops.get("none").is_bound());
	EXPECT_EQ(stops.remove("none").get_id(), 0);
}

TEST(hashtable_tpl, one_argument_put_makes_container_values)
{
	inthashtable_tpl<uint32, stringhashtable_tpl<int>> by_type;
	std::string const log = logged_errors([&] {
		EXPECT_TRUE(by_type.put(7));
		EXPECT_FALSE(by_type.put(7));  // silently
	});
	EXPECT_EQ(log, "");
	EXPECT_TRUE(by_type.get(7).empty());
	by_type.access(7)->put("way", 3);
	EXPECT_TRUE(by_type.put(3));
	by_type.access(3)->put("bridge", 4);
	EXPECT_EQ(by_type.get(7).get("way"), 3);
	EXPECT_EQ(by_type.get(3).get("bridge"), 4);
	EXPECT_TRUE(by_type.get(5).empty());

	inthashtable_tpl<uint32, slist_tpl<int>> lists;
	lists.put(1);
	lists.access(1)->append(5);
	EXPECT_EQ(lists.get(1).front(), 5);
}

TEST(hashtable_tpl, erase_while_walking_and_remove_first)
{
	inthashtable_tpl<uint32, uint32> table;
	std::map<uint32, uint32> mirror;
	std::mt19937 random(13);
	for (int i = 0; i < 600; i++) {
		uint32 const key = random() % 3000;
		if (table.put(key, key * 2)) {
			mirror[key] = key * 2;
		}
	}
	ASSERT_EQ(table.get_count(), mirror.size());
	uint32 const filled = table.get_count();

	// Erase the odd keys in one walk: every entry is visited once.
	uint32 visited = 0;
	for (auto it = table.begin(); it != table.end();) {
		visited++;
		if (it->key % 2) {
			mirror.erase(it->key);
			it = table.erase(it);
		}
		else {
			++it;
		}
	}
	EXPECT_EQ(visited, filled);
	EXPECT_EQ(table.get_count(), mirror.size());
	for (auto const& e : table) {
		EXPECT_EQ(e.key % 2, 0u);
		EXPECT_EQ(mirror.at(e.key), e.value);
	}

	// The erasure of a bucket's last entry moves on to the next non-empty bucket.
	inthashtable_tpl<uint32, int> small;
	small.put(40, 1);
	small.put(5, 2);
	small.put(106, 3);
	auto it = small.begin();  // 5 (bucket 5)
	++it;                     // 106 (bucket 5), the last of its bucket
	it = small.erase(it);
	EXPECT_EQ(it->key, 40u);
	it = small.erase(it);
	EXPECT_TRUE(it == small.end());

	// remove_first takes what begin() gives first.
	EXPECT_EQ(small.remove_first(), 2);
	EXPECT_TRUE(small.empty());

	// Erase everything in one walk.
	for (auto e = table.begin(); e != table.end();) {
		e = table.erase(e);
	}
	EXPECT_TRUE(table.empty());
	EXPECT_TRUE(table.begin() == table.end());
}

TEST(hashtable_tpl, plainstring_keys_are_own_copies)
{
	plainstringhashtable_tpl<plainstring> table;
	char text[] = "scenario.nut";
	table.set(plainstring(text), plainstring("cached"));
	text[0] = 'X';  // the caller's text changes; the key does not
	EXPECT_STREQ(table.get(plainstring("scenario.nut")).c_str(), "cached");
	plainstring const a("same"), b("same");
	table.set(a, plainstring("1"));
	EXPECT_STREQ(table.get(b).c_str(), "1");
	EXPECT_EQ(table.get(plainstring("absent")).c_str(), nullptr);
	EXPECT_STREQ(table.remove_first().c_str(), "1");  // "same" lies in bucket 18, before 29
	table.set(plainstring(""), plainstring("empty key"));
	EXPECT_STREQ(table.begin()->key.c_str(), "");
	// Leaks of key or value texts show up under the sanitizers.
}

TEST(hashtable_tpl_death, remove_first_on_empty_is_fatal)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	stringhashtable_tpl<int> table;
	EXPECT_DEATH(table.remove_first(), fatal_text("hashtable_tpl::remove_first()", "Hashtable already empty!"));
}
