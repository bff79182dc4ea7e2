/*
 * Checks a vector whose elements each own an interval of weights, laid end to end from 0 in
 * storage order. weight_at() gives where an element's interval starts, and at_weight() goes the
 * other way and finds the element for a weight. The tests follow both through appending,
 * inserting, removing and reweighting, since a change to one weight moves the starts of the
 * elements behind it. Growth, swapping and the fatal messages, among them the limit on the total
 * weight, come last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dataobj/koord.h"
#include "death_text.h"
#include "tpl/weighted_vector_tpl.h"

namespace {

template<class T> std::vector<uint32> starts(weighted_vector_tpl<T> const& v)
{
	std::vector<uint32> out;
	for (uint32 i = 0; i < v.get_count(); i++) {
		out.push_back(v.weight_at(i));
	}
	return out;
}

// The element index chosen for every weight from 0 to the total.
std::vector<int> picks(weighted_vector_tpl<int> const& v)
{
	// The total itself is a valid weight, so the result has one entry more than the total: weights
	// 3, 0 and 5 give nine picks.
	std::vector<int> out;
	for (uint32 w = 0; w <= v.get_sum_weight(); w++) {
		out.push_back(v.at_weight(w));
	}
	return out;
}

bool less_int(int a, int b) { return a < b; }

struct by_tens_t
{
	// Ranks by the tens digit alone, so 13 and 14 are equal in order though different in value,
	// which makes their insertion order visible.
	bool operator()(int a, int b) const { return a / 10 < b / 10; }
};

sint32 always_two(int) { return 2; }

} // namespace

// The rule behind the table is that the last element starting at or before the weight is picked.
// With weights 2, 0, 0, 1, 0 the starts are 0, 2, 2, 2, 3: weight 2 picks element 3, and the total
// 3 picks element 4 although its own weight is 0.
TEST(weighted_vector_tpl, picks_by_weight_interval)
{
	struct case_t { std::vector<uint32> weights; std::vector<uint32> starts; std::vector<int> picks; };
	case_t const cases[] = {
		{ { 3, 0, 5 }, { 0, 3, 3 }, { 0, 0, 0, 2, 2, 2, 2, 2, 2 } },  // element 1 never
		{ { 3, 0, 2 }, { 0, 3, 3 }, { 0, 0, 0, 2, 2, 2 } },
		{ { 0, 0, 0 }, { 0, 0, 0 }, { 2 } },                          // the last one at the total
		{ { 0 }, { 0 }, { 0 } },
		{ { 1, 1, 1, 1, 1 }, { 0, 1, 2, 3, 4 }, { 0, 1, 2, 3, 4, 4 } },
		{ { 2, 0, 0, 1, 0 }, { 0, 2, 2, 2, 3 }, { 0, 0, 3, 4 } },
	};
	for (case_t const& c : cases) {
		weighted_vector_tpl<int> v;
		uint32 total = 0;
		for (size_t i = 0; i < c.weights.size(); i++) {
			EXPECT_TRUE(v.append((int)i, c.weights[i]));
			total += c.weights[i];
		}
		EXPECT_EQ(starts(v), c.starts);
		EXPECT_EQ(v.get_sum_weight(), total);
		// One past the last element, weight_at() answers with the total plus one, the first weight
		// that no longer picks anything.
		EXPECT_EQ(v.weight_at(v.get_count()), total + 1);
		EXPECT_EQ(picks(v), c.picks);
	}

	// A longer vector against a linear scan.
	weighted_vector_tpl<int> many;
	for (int i = 0; i < 1000; i++) {
		// Every seventh element weighs nothing, so runs of equal starts are spread through the
		// vector and the search must settle on the last of each run.
		many.append(i, (uint32)(i % 7 == 0 ? 0 : i % 5 + 1));
	}
	for (uint32 w = 0; w <= many.get_sum_weight(); w += 3) {
		int expected = 0;
		for (uint32 i = 0; i < many.get_count(); i++) {
			// Starts never decrease, so the last index that passes is the right one.
			if (many.weight_at(i) <= w) {
				expected = (int)i;
			}
		}
		ASSERT_EQ(many.at_weight(w), expected) << w;
	}
}

TEST(weighted_vector_tpl, insertion_and_removal_shift_intervals)
{
	weighted_vector_tpl<int> v;
	v.append(3, 3);
	v.append(5, 5);
	// Weight 4 goes between 3 and 5, so the start of the old second element moves from 3 to 7 and
	// the total from 8 to 12.
	v.insert_at(1, 4, 4);
	EXPECT_EQ(starts(v), (std::vector<uint32>{ 0, 3, 7 }));
	EXPECT_EQ(v.get_sum_weight(), 12u);
	EXPECT_EQ(v[1], 4);
	v.insert_at(7, 6, 1);  // beyond the end: appended
	EXPECT_EQ(v[3], 6);
	EXPECT_TRUE(v.remove_at(3));
	EXPECT_TRUE(v.remove_at(0));
	EXPECT_EQ(starts(v), (std::vector<uint32>{ 0, 4 }));
	EXPECT_EQ(v.get_sum_weight(), 9u);
	// A position outside the vector is answered with false here, whereas vector_tpl::remove_at()
	// ends the program.
	EXPECT_FALSE(v.remove_at(2));
	EXPECT_TRUE(v.remove(5));
	EXPECT_FALSE(v.remove(5));
	EXPECT_EQ(v.get_sum_weight(), 4u);
	EXPECT_TRUE(v.is_contained(4));
	EXPECT_EQ(v.index_of(4), 0u);
	EXPECT_EQ(v.front(), 4);

	// Ordered insertion puts equal-ranked elements behind the stored ones.
	weighted_vector_tpl<int> o;
	for (int x : { 21, 5, 13, 27, 8, 14 }) {
		o.insert_ordered(x, 1, by_tens_t());
	}
	std::vector<int> order(o.begin(), o.end());
	EXPECT_EQ(order, (std::vector<int>{ 5, 8, 13, 14, 21, 27 }));

	weighted_vector_tpl<int> u;
	EXPECT_EQ(u.insert_unique_ordered(4, 2, less_int), nullptr);
	EXPECT_EQ(u.insert_unique_ordered(2, 3, less_int), nullptr);
	// The value is already stored, so the new weight 9 is dropped with it: the total stays 5 and
	// the starts stay as they were.
	int* const found = u.insert_unique_ordered(4, 9, less_int);
	ASSERT_NE(found, nullptr);
	EXPECT_EQ(*found, 4);
	EXPECT_EQ(u.get_count(), 2u);
	EXPECT_EQ(u.get_sum_weight(), 5u);
	EXPECT_EQ(starts(u), (std::vector<uint32>{ 0, 3 }));

	// Weights are asked for anew and the starts rebuilt from them, so 3 and 2 become 2 and 2.
	u.update_weights(always_two);
	EXPECT_EQ(starts(u), (std::vector<uint32>{ 0, 2 }));
	EXPECT_EQ(u.get_sum_weight(), 4u);
}

TEST(weighted_vector_tpl, storage_growth_clear_and_swap)
{
	weighted_vector_tpl<koord> v;
	std::vector<koord const*> blocks;
	for (sint16 i = 0; i < 5; i++) {
		v.append(koord(i, i), 1);
		// The address of the first element shows whether an append moved the block. Only
		// neighbouring entries are compared, as an allocator may hand out a freed address again
		// later.
		blocks.push_back(&v[0]);
	}
	// New blocks at the 1st, 2nd, 3rd and 5th append (capacities 1, 2, 4, 8).
	EXPECT_NE(blocks[1], blocks[0]);
	EXPECT_NE(blocks[2], blocks[1]);
	EXPECT_EQ(blocks[3], blocks[2]);
	EXPECT_NE(blocks[4], blocks[3]);
	v.append(v[0], 1);  // an own element while the block is not full
	v.append(v[1], 1);
	v.append(v[2], 1);
	// Eight of eight slots are in use, so this append must keep the value of element 3 while the
	// old block is replaced.
	v.append(v[3], 1);  // and while it grows
	EXPECT_EQ(v[8], koord(3, 3));

	koord const* const block = &v[0];
	v.clear();
	EXPECT_TRUE(v.empty());
	EXPECT_EQ(v.get_sum_weight(), 0u);
	// A request below the capacity kept by clear() must not shrink the block, so the next append
	// lands at the same address.
	v.resize(2);
	v.append(koord(9, 9), 4);
	EXPECT_EQ(&v[0], block);

	weighted_vector_tpl<koord> other;
	swap(v, other);
	EXPECT_TRUE(v.empty());
	EXPECT_EQ(other.get_sum_weight(), 4u);
	// The single element has weight 4, and asking for the total still picks it.
	EXPECT_EQ(other.at_weight(4), koord(9, 9));
}

TEST(weighted_vector_tpl_death, misuse_is_fatal)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	weighted_vector_tpl<int> v;
	EXPECT_DEATH(v[0], fatal_text("weighted_vector_tpl<T>::get()", "index out of bounds: 0 not in 0..-1"));
	EXPECT_DEATH(v.at_weight(0), fatal_text("weighted_vector_tpl<T>::at_weight()", "no element: the vector is empty"));
	v.append(1, 3);
	v.append(2, 0);
	v.append(3, 5);
	EXPECT_DEATH(v[3], fatal_text("weighted_vector_tpl<T>::get()", "index out of bounds: 3 not in 0..2"));
	// The weights 3, 0 and 5 add up to 8, which is still allowed; 9 is the first weight refused.
	EXPECT_DEATH(v.at_weight(9), fatal_text("weighted_vector_tpl<T>::at_weight()", "weight out of bounds: 9 not in 0..8"));
	EXPECT_DEATH(v.index_of(7), fatal_text("weighted_vector_tpl<T>::index_of()", "not contained"));

	weighted_vector_tpl<int> heavy;
	heavy.append(1, 0xFFFFFFF0u);
	// The total must stay below 4294967295, and this sum would reach it exactly. That keeps the
	// total plus one, as weight_at() reports it past the end, within 32 bits.
	EXPECT_DEATH(heavy.append(2, 15), fatal_text("weighted_vector_tpl<T>::append()",
		"total weight 4294967280 + 15 reaches the limit 4294967295"));
	// In 32 bits this sum would wrap round to 16 and look small, so the limit has to be checked
	// without relying on the wrapped result.
	EXPECT_DEATH(heavy.insert_at(0, 2, 0x20), fatal_text("weighted_vector_tpl<T>::insert_at()",
		"total weight 4294967280 + 32 reaches the limit 4294967295"));
	heavy.append(2, 14);  // 4294967294 is still allowed
	EXPECT_EQ(heavy.at_weight(4294967294u), 2);
}
