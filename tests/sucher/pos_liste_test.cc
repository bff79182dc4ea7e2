// The spirals of offsets and rectangle corners the site finders walk.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "sucher/pos_liste.h"

namespace {

typedef std::pair<int, int> xy_t;
typedef std::vector<xy_t> xy_list_t;

// The set drops repeats, so the result equals v.size() only when no pair occurs twice.
size_t distinct(xy_list_t const& v)
{
	return std::set<xy_t>(v.begin(), v.end()).size();
}

// n must not exceed v.size(), or the end iterator would run past the list.
xy_list_t head(xy_list_t const& v, size_t n)
{
	return xy_list_t(v.begin(), v.begin() + (long)n);
}

// Walks until next_pos returns false, so the list passed in is at its end afterwards.
std::vector<std::pair<int, int>> all_of(pos_liste_t& list)
{
	std::vector<std::pair<int, int>> out;
	koord k;
	while (list.next_pos(k)) {
		out.emplace_back(k.x, k.y);
	}
	return out;
}

size_t index_of(std::vector<std::pair<int, int>> const& v, int x, int y)
{
	for (size_t i = 0; i < v.size(); i++) {
		if (v[i] == std::make_pair(x, y)) {
			return i;
		}
	}
	return v.size();
}

}  // namespace


TEST(pos_liste, offsets_come_by_distance_each_once)
{
	pos_liste_t list(5);
	std::vector<std::pair<int, int>> const got = all_of(list);
	// 121 is 11 by 11: the offsets -5 to 5 on both axes.
	ASSERT_EQ(got.size(), 121u);
	EXPECT_EQ(distinct(got), 121u);
	// The squared distances run 0, 1, 2, 4, 5, 8, 9. Within a tie the smaller column offset comes
	// first, and a positive value before its negative.
	std::vector<std::pair<int, int>> const first = { { 0, 0 }, { 0, 1 }, { 0, -1 }, { 1, 0 }, { -1, 0 }, { 1, 1 }, { 1, -1 },
		{ -1, 1 }, { -1, -1 }, { 0, 2 }, { 0, -2 }, { 2, 0 }, { -2, 0 }, { 1, 2 }, { 1, -2 }, { -1, 2 }, { -1, -2 }, { 2, 1 },
		{ 2, -1 }, { -2, 1 }, { -2, -1 }, { 2, 2 }, { 2, -2 }, { -2, 2 }, { -2, -2 }, { 0, 3 }, { 0, -3 }, { 3, 0 }, { -3, 0 } };
	EXPECT_EQ(head(got, first.size()), first);
	koord k;
	EXPECT_FALSE(list.next_pos(k)) << "exhausted for good";

	pos_liste_t wide(6);
	std::vector<std::pair<int, int>> const w = all_of(wide);
	// The squared distances here are 18 and 20. In the next two checks both sides have 25, so
	// those test the order within a tie.
	EXPECT_LT(index_of(w, 3, 3), index_of(w, 2, 4));
	EXPECT_LT(index_of(w, 3, 4), index_of(w, 0, 5)) << "those needing a new column come last among equals";
	EXPECT_LT(index_of(w, 4, 3), index_of(w, 5, 0));
}


TEST(pos_liste, rectangle_corners_nearest_first)
{
	pos_liste_wh_t list(3, 2, 1);
	std::vector<std::pair<int, int>> const got = all_of(list);
	std::vector<std::pair<int, int>> const first = { { -1, 0 }, { 0, 0 }, { -1, 1 }, { 0, 1 }, { -1, -1 }, { 0, -1 }, { 1, 0 },
		{ -2, 0 }, { 1, 1 }, { 1, -1 }, { -2, 1 }, { -2, -1 }, { -1, 2 }, { 0, 2 } };
	// Only the first 14 corners are compared in order; the counts below cover the rest.
	EXPECT_EQ(head(got, first.size()), first);
	EXPECT_EQ(got.size(), 56u);
	EXPECT_EQ(distinct(got), 56u);
	pos_liste_wh_t square(3, 2, 2);
	EXPECT_EQ(all_of(square).size(), 64u);
}
