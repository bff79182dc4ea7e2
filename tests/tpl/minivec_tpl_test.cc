/*
 * Checks a small vector that holds at most 255 elements and grows by a step the caller passes.
 * Growth is observed from outside: a changed begin() means a new block, an unchanged one means
 * that the reserved room was used. The remaining tests cover insertion and removal by position and
 * by value, elements copied from the vector into itself, and the fatal errors at the limits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "death_text.h"
#include "tpl/minivec_tpl.h"
#include "utils/plainstring.h"

namespace {

// Copies the elements out so that a whole vector can be compared with a literal list.
std::vector<int> contents(minivec_tpl<int> const& v)
{
	return std::vector<int>(v.begin(), v.end());
}

} // namespace

TEST(minivec_tpl, grows_by_the_callers_step)
{
	minivec_tpl<int> v;
	EXPECT_TRUE(v.empty());
	EXPECT_EQ(v.begin(), nullptr);
	int const* block = nullptr;
	for (int i = 0; i < 3; i++) {
		v.append(i, 1);
		EXPECT_NE(v.begin(), block);  // every append with step 1 reallocates
		block = v.begin();
	}
	v.append(3, 4);  // room for 4 more: 3 + 4 = 7 slots
	block = v.begin();
	// Elements 4 to 6 fill the 7 slots exactly, so the block must stay where it is.
	for (int i = 4; i < 7; i++) {
		v.append(i, 4);
	}
	EXPECT_EQ(v.begin(), block);
	EXPECT_EQ(contents(v), (std::vector<int>{ 0, 1, 2, 3, 4, 5, 6 }));

	// Near the limit the step is cut at 255 slots.
	minivec_tpl<int> full;
	for (int i = 0; i < 253; i++) {
		full.append(i, 1);
	}
	// The 253 slots are full and a step of 4 would give 257, so the vector gets 255 slots. The
	// next append takes the last one, index 254.
	full.append(253, 4);
	full.append(254, 4);
	EXPECT_EQ(full.get_count(), 255);
	EXPECT_EQ(full[254], 254);
}

TEST(minivec_tpl, unique_insert_and_remove)
{
	minivec_tpl<unsigned char> categories;
	EXPECT_TRUE(categories.append_unique(4));
	EXPECT_TRUE(categories.append_unique(7));
	EXPECT_FALSE(categories.append_unique(4));
	EXPECT_EQ(categories.get_count(), 2);
	unsigned char const* block = categories.begin();
	categories.clear();
	EXPECT_TRUE(categories.append_unique(9));
	EXPECT_EQ(categories.begin(), block);  // no allocation after clear
	EXPECT_EQ(categories[0], 9);

	minivec_tpl<int> v;
	v.insert_at(0, 2);
	v.insert_at(0, 1);
	// An index equal to the count is allowed and appends: 4 goes behind 1 and 2, then 3 is
	// inserted before it.
	v.insert_at(2, 4);
	v.insert_at(2, 3);
	EXPECT_EQ(contents(v), (std::vector<int>{ 1, 2, 3, 4 }));
	// An index past the last element is refused with false here, whereas insert_at treats one past
	// the end as fatal.
	EXPECT_FALSE(v.remove_at(4));
	EXPECT_TRUE(v.remove_at(1));
	EXPECT_EQ(contents(v), (std::vector<int>{ 1, 3, 4 }));
	v.append(3);
	v.remove(3);  // the first of two
	EXPECT_EQ(contents(v), (std::vector<int>{ 1, 4, 3 }));
	v.remove(9);
	EXPECT_EQ(v.get_count(), 3);
	EXPECT_TRUE(v.is_contained(4));
	EXPECT_EQ(v.back(), 3);
}

TEST(minivec_tpl, own_elements_survive_growth)
{
	minivec_tpl<plainstring> v;
	v.append(plainstring("x"));
	// The argument refers to an element inside the vector's own block. It must be copied before a
	// growing vector frees that block, and in the insertion below before the elements shift.
	v.append(v[0]);
	v.insert_at(0, v[1]);
	EXPECT_EQ(v.get_count(), 3);
	for (plainstring const& s : v) {
		EXPECT_STREQ(s.c_str(), "x");
	}
}

TEST(minivec_tpl_death, misuse_is_fatal)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	minivec_tpl<int> v;
	EXPECT_DEATH(v[0], fatal_text("minivec_tpl<T>::[]", "index out of bounds: 0 not in 0..-1"));
	v.append(1);
	v.append(2);
	// With 2 elements, index 2 would still append; 3 would leave a gap.
	EXPECT_DEATH(v.insert_at(3, 9), fatal_text("minivec_tpl<T>::append()", "cannot insert at 3! Only 2 elements."));
	EXPECT_DEATH(v.resize(256), fatal_text("minivec_tpl<T>::resize()", "new size 256 too large (>255)."));

	minivec_tpl<int> full;
	// The step of 10 reserves up to 250 slots, then is cut to 255, and the loop fills them all.
	// Both calls below need a 256th slot and stop in the same resize check.
	for (int i = 0; i < 255; i++) {
		full.append(i, 10);
	}
	std::string const too_large = fatal_text("minivec_tpl<T>::resize()", "new size 256 too large (>255).");
	EXPECT_DEATH(full.append(255), too_large);
	EXPECT_DEATH(full.insert_at(0, 255), too_large);
}
