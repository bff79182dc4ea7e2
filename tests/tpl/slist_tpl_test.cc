/*
 * Checks a singly linked list that also keeps track of its last node. The recurring risk is a
 * stale last node after a removal, an erasure or a move of nodes, so many tests append afterwards
 * and look at the back and the whole contents. Small tables and fixed sequences cover the single
 * operations, a long random run compares the list with std::list, and a death test covers access
 * to missing elements.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <vector>

#include "death_text.h"
#include "tpl/slist_tpl.h"
#include "utils/plainstring.h"

namespace {

// Walks the list by its const iterators, so a comparison also shows that the links are complete
// and in order.
std::vector<int> contents(slist_tpl<int> const& list)
{
	std::vector<int> out;
	for (int x : list) {
		out.push_back(x);
	}
	return out;
}

void fill(slist_tpl<int>& list, std::vector<int> const& values)
{
	for (int v : values) {
		list.append(v);
	}
}

} // namespace

TEST(slist_tpl, new_list_is_empty)
{
	slist_tpl<int> list;
	// The const reference selects the const forms of begin() and end(), which must agree on an
	// empty list too.
	slist_tpl<int> const& c = list;
	EXPECT_TRUE(list.empty());
	EXPECT_EQ(list.get_count(), 0u);
	EXPECT_TRUE(list.begin() == list.end());
	EXPECT_TRUE(c.begin() == c.end());
	EXPECT_FALSE(list.remove(1));
	EXPECT_FALSE(list.is_contained(1));
	EXPECT_EQ(list.index_of(1), -1);
}

TEST(slist_tpl, ends_and_positions)
{
	slist_tpl<int> list;
	list.insert(2);
	EXPECT_EQ(list.front(), 2);
	EXPECT_EQ(list.back(), 2);
	list.append(3);
	list.insert(1);
	EXPECT_EQ(contents(list), (std::vector<int>{ 1, 2, 3 }));
	EXPECT_EQ(list.back(), 3);

	// Inserting at the end appends; stepping the result reaches the end again.
	slist_tpl<int>::iterator it = list.insert(list.end(), 4);
	EXPECT_EQ(*it, 4);
	EXPECT_EQ(list.back(), 4);
	++it;
	EXPECT_TRUE(it == list.end());

	// Inserting before the first node must make the new node the front, and a step from it must
	// reach the old front, 1.
	it = list.insert(list.begin(), 0);
	EXPECT_EQ(*it, 0);
	EXPECT_EQ(*++it, 1);

	// Inserting before an inner position links it between its neighbours.
	it = list.begin();
	++it;
	++it;
	it = list.insert(it);  // default element before 2
	EXPECT_EQ(*it, 0);
	EXPECT_EQ(contents(list), (std::vector<int>{ 0, 1, 0, 2, 3, 4 }));
	EXPECT_EQ(list.get_count(), 6u);

	slist_tpl<int> empty;
	// In an empty list begin and end coincide, so this one insertion has to set both the front and
	// the back.
	empty.insert(empty.end(), 7);
	EXPECT_EQ(empty.front(), 7);
	EXPECT_EQ(empty.back(), 7);
	empty.append();
	EXPECT_EQ(empty.back(), 0);
}

TEST(slist_tpl, erase_while_walking_then_append)
{
	struct case_t { std::vector<int> values; std::vector<int> kept; };
	case_t const cases[] = {
		{ { 1, 2, 3, 4, 5, 6 }, { 1, 3, 5 } },  // erases the last
		{ { 2, 1, 4, 3 }, { 1, 3 } },           // erases the first
		{ { 2, 4, 6 }, {} },                    // erases everything
		{ { 1, 3 }, { 1, 3 } },                 // erases nothing
		{ {}, {} },
	};
	for (case_t const& c : cases) {
		slist_tpl<int> list;
		fill(list, c.values);
		std::vector<int> visited;
		// The loop header has no step: erase returns the position after the erased node, and only
		// the other branch advances. Stepping after an erasure too would skip an element, for
		// instance the 4 in { 2, 4, 6 }.
		for (slist_tpl<int>::iterator it = list.begin(); it != list.end();) {
			if (*it % 2 == 0) {
				it = list.erase(it);
			}
			else {
				visited.push_back(*it);
				++it;
			}
		}
		EXPECT_EQ(visited, c.kept);
		EXPECT_EQ(contents(list), c.kept);
		EXPECT_EQ(list.get_count(), c.kept.size());
		EXPECT_EQ(list.empty(), c.kept.empty());
		// The append hangs on the last node. If erase had left that pointing at a freed node, 99
		// would be lost or written into freed memory.
		list.append(99);
		std::vector<int> expected = c.kept;
		expected.push_back(99);
		EXPECT_EQ(contents(list), expected);
		EXPECT_EQ(list.back(), 99);
		EXPECT_EQ(list.front(), expected.front());
	}
}

TEST(slist_tpl, remove_takes_the_first_equal)
{
	slist_tpl<int> list;
	fill(list, { 1, 2, 3, 2 });
	EXPECT_TRUE(list.remove(2));
	EXPECT_EQ(contents(list), (std::vector<int>{ 1, 3, 2 }));
	EXPECT_FALSE(list.remove(9));
	EXPECT_EQ(list.get_count(), 3u);

	// Removing the last makes its predecessor the last.
	EXPECT_TRUE(list.remove(2));
	EXPECT_EQ(list.back(), 3);
	list.append(4);
	EXPECT_EQ(contents(list), (std::vector<int>{ 1, 3, 4 }));

	// Removing one by one down to nothing must reset the last node as well, or the following
	// append would not become the front.
	EXPECT_TRUE(list.remove(1));
	EXPECT_TRUE(list.remove(3));
	EXPECT_TRUE(list.remove(4));
	EXPECT_TRUE(list.empty());
	list.append(5);
	EXPECT_EQ(contents(list), (std::vector<int>{ 5 }));
}

TEST(slist_tpl, remove_first_index_and_search)
{
	slist_tpl<int> list;
	list.append(8);
	EXPECT_EQ(list.remove_first(), 8);
	EXPECT_TRUE(list.empty());
	list.append(1);  // a stale last node would lose this element
	EXPECT_EQ(list.front(), 1);

	fill(list, { 2, 3, 2 });
	// Comparing addresses shows that at() returns the element itself and not a copy.
	EXPECT_EQ(&list.at(0), &list.front());
	EXPECT_EQ(&list.at(list.get_count() - 1), &list.back());
	EXPECT_EQ(list.index_of(2), 1);
	EXPECT_EQ(list.index_of(7), -1);
	EXPECT_TRUE(list.is_contained(3));

	// 3 is already in the list and is not added again, while 4 is new and goes to the end.
	list.append_unique(3);
	list.append_unique(4);
	EXPECT_EQ(contents(list), (std::vector<int>{ 1, 2, 3, 2, 4 }));
	slist_tpl<int> fresh;
	fresh.append_unique(6);
	EXPECT_EQ(contents(fresh), (std::vector<int>{ 6 }));

	// The iterator traits let the standard search walk a list.
	EXPECT_EQ(*std::find(list.begin(), list.end(), 3), 3);
	EXPECT_TRUE(std::find(list.begin(), list.end(), 9) == list.end());
}

TEST(slist_tpl, append_list_moves_nodes)
{
	struct case_t { std::vector<int> to, from; };
	case_t const cases[] = {
		{ { 1, 2 }, { 3, 4 } },
		{ { 1, 2 }, {} },
		{ {}, { 3, 4 } },
		{ {}, {} },
	};
	for (case_t const& c : cases) {
		slist_tpl<int> to, from;
		fill(to, c.to);
		fill(from, c.from);
		// The address must be taken before the move, because the source list is empty afterwards.
		int* const moved = from.empty() ? nullptr : &from.front();
		to.append_list(from);
		std::vector<int> expected = c.to;
		expected.insert(expected.end(), c.from.begin(), c.from.end());
		EXPECT_EQ(contents(to), expected);
		EXPECT_EQ(to.get_count(), expected.size());
		EXPECT_TRUE(from.empty());
		EXPECT_EQ(from.get_count(), 0u);
		if (moved) {
			// The first moved node follows the old elements, so for { 1, 2 } and { 3, 4 } it is at
			// index 2. An equal address rules out a copied element.
			EXPECT_EQ(&to.at((uint32)c.to.size()), moved);  // the node itself moved
		}
		// Appending to both lists shows that each has a correct last node after the move, also
		// when one or both started empty.
		to.append(9);
		EXPECT_EQ(to.back(), 9);
		from.append(5);
		EXPECT_EQ(contents(from), (std::vector<int>{ 5 }));
	}
}

TEST(slist_tpl, iterators_compare_by_position)
{
	slist_tpl<int> list;
	fill(list, { 1, 2 });
	slist_tpl<int>::iterator a = list.begin();
	++a;
	++a;  // end, with the last node before it
	EXPECT_TRUE(a == list.end());
	// A default-constructed iterator stands for the end position, although the iterator above got
	// there by stepping over the last node.
	EXPECT_TRUE(slist_tpl<int>::iterator() == list.end());
	// A mutable iterator converts to a const one, but not through any change of position.
	slist_tpl<int>::const_iterator c = list.begin();
	EXPECT_EQ(*c, 1);
	c++;
	EXPECT_EQ(*c, 2);
}

TEST(slist_tpl, owned_elements_are_copied_and_destroyed)
{
	// Leaks or double frees of the strings show up under the sanitizers.
	slist_tpl<plainstring> list;
	char text[] = "abc";
	list.append(plainstring(text));
	// The list must hold its own copy of the text, so this change must not reach the element.
	text[0] = 'x';
	list.insert(plainstring("first"));
	// The default element is a plainstring without text, whose c_str() is null.
	list.append();
	EXPECT_EQ(list.back().c_str(), nullptr);
	EXPECT_STREQ(list.at(1).c_str(), "abc");
	// The result is a string object of its own and must stay valid after its node is gone.
	plainstring const first = list.remove_first();
	EXPECT_STREQ(first.c_str(), "first");
	EXPECT_TRUE(list.remove(plainstring("abc")));
	// Leaves elements in the list, one with text and one without, so that clear() has something to
	// destroy.
	list.append(plainstring("left for clear"));
	list.clear();
	EXPECT_TRUE(list.empty());
}

TEST(slist_tpl, mirrors_a_standard_list)
{
	// The seed is fixed and the generator is standardized, so each run draws the same sequence and
	// a failure can be repeated.
	std::mt19937 random(7);
	slist_tpl<int> list;
	std::list<int> mirror;
	for (int step = 0; step < 5000; step++) {
		// Only 20 different values, so duplicates are common and removal by value often finds
		// something.
		int const value = (int)(random() % 20);
		switch (random() % 7) {
			case 0: list.insert(value); mirror.push_front(value); break;
			case 1: list.append(value); mirror.push_back(value); break;
			case 2: {
				// The standard list is searched first, because its result is what remove() must
				// return. Only the first equal element is erased, as in the list under test.
				bool const found = std::find(mirror.begin(), mirror.end(), value) != mirror.end();
				if (found) {
					mirror.erase(std::find(mirror.begin(), mirror.end(), value));
				}
				EXPECT_EQ(list.remove(value), found);
				break;
			}
			case 3:
				if (!mirror.empty()) {
					EXPECT_EQ(list.remove_first(), mirror.front());
					mirror.pop_front();
				}
				break;
			case 4: {  // erase or insert at a random position during a walk
				// The position may be the end, n == size, which is where an insertion has to
				// append.
				size_t const n = random() % (mirror.size() + 1);
				slist_tpl<int>::iterator it = list.begin();
				std::list<int>::iterator m = mirror.begin();
				for (size_t i = 0; i < n; i++, ++it, ++m) {}
				// Values below 10 erase, about half the draws; at the end there is nothing to
				// erase, so the step inserts whatever the value.
				if (m != mirror.end() && value < 10) {
					it = list.erase(it);
					m = mirror.erase(m);
				}
				else {
					it = list.insert(it, value);
					m = mirror.insert(m, value);
				}
				// Positions in two different lists cannot be compared directly, so the check is
				// that both returned iterators are at the end or neither is.
				EXPECT_TRUE((it == list.end()) == (m == mirror.end()));
				break;
			}
			case 5: {
				slist_tpl<int> other;
				other.append(value);
				list.append_list(other);
				mirror.push_back(value);
				break;
			}
			case 6:
				// Clears only on one value in 20, so the list has time to grow between clears.
				if (value == 0) {
					list.clear();
					mirror.clear();
				}
				break;
		}
		// ASSERT stops the run at the first step where the lists differ, before later steps hide
		// the cause. Each step compares only the count and both ends; the full contents are
		// compared once after the loop.
		ASSERT_EQ(list.get_count(), mirror.size());
		if (!mirror.empty()) {
			ASSERT_EQ(list.front(), mirror.front());
			ASSERT_EQ(list.back(), mirror.back());
		}
	}
	EXPECT_EQ(contents(list), std::vector<int>(mirror.begin(), mirror.end()));
}

TEST(slist_tpl_death, misuse_is_fatal)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	slist_tpl<int> list;
	// The statement runs in a child process, so this list is still empty for the next check. The
	// message names the element type, which the plainstring list below checks with a class type.
	EXPECT_DEATH(list.remove_first(), fatal_text("slist_tpl<T>::remove_first()", "List of <int> is empty"));
	EXPECT_DEATH(list.at(0), fatal_text("slist_tpl<T>::at()", "<int> index 0 is out of bounds"));
	list.append(1);
	list.append(2);
	// With two elements the valid indices are 0 and 1, so 2 is the first one out of bounds.
	EXPECT_DEATH(list.at(2), fatal_text("slist_tpl<T>::at()", "<int> index 2 is out of bounds"));
	slist_tpl<plainstring> strings;
	EXPECT_DEATH(strings.remove_first(), fatal_text("slist_tpl<T>::remove_first()", "List of <plainstring> is empty"));
}
