/*
 * Makes sure that plainstring tells null from an empty text and gives each copy a buffer of its
 * own, and that kol::swap exchanges whole structs.
 */
#include <gtest/gtest.h>

#include "tpl/kolswap.h"
#include "utils/plainstring.h"

TEST(plainstring, null_is_its_own_state)
{
	plainstring none;
	EXPECT_EQ(none.c_str(), nullptr);
	EXPECT_TRUE(none == nullptr);
	EXPECT_FALSE(none == "");
	plainstring empty("");
	EXPECT_TRUE(empty == "");
	EXPECT_FALSE(empty == nullptr);
	EXPECT_TRUE(empty != nullptr);
	plainstring copy(none);
	EXPECT_EQ(copy.c_str(), nullptr);
	plainstring from_null(static_cast<char const*>(nullptr));
	EXPECT_EQ(from_null.c_str(), nullptr);
	empty = static_cast<char const*>(nullptr);
	EXPECT_EQ(empty.c_str(), nullptr);
}

TEST(plainstring, copies_are_independent)
{
	plainstring a("alpha");
	plainstring b(a);
	plainstring c;
	c = a;
	EXPECT_NE(b.c_str(), a.c_str());
	a = "beta";
	EXPECT_TRUE(b == "alpha");
	EXPECT_TRUE(c == "alpha");
	EXPECT_FALSE(c == "Alpha");
	EXPECT_TRUE(b == c);
	EXPECT_FALSE(a == b);
	EXPECT_TRUE(plainstring() == plainstring());
	EXPECT_TRUE(plainstring() != plainstring(""));
	// The conversion hands out the string's own buffer, so the write below changes c itself.
	char* writable = c;
	writable[0] = 'A';
	EXPECT_TRUE(c == "Alpha");
}

TEST(plainstring, self_assignment_keeps_text)
{
	plainstring a("self");
	plainstring const& same = a;
	a = same;
	EXPECT_TRUE(a == "self");
	// The argument points into the string's own buffer; an assignment that freed the old text
	// before copying would read freed memory.
	a = a.c_str();
	EXPECT_TRUE(a == "self");
}

TEST(kolswap, exchanges_values)
{
	struct xyz { short x, y; signed char z; };
	xyz a{ 1, 2, 3 }, b{ 4, 5, -6 };
	kol::swap(a, b);
	EXPECT_EQ(a.x, 4);
	EXPECT_EQ(a.z, -6);
	EXPECT_EQ(b.y, 2);
	EXPECT_EQ(b.z, 3);
}
