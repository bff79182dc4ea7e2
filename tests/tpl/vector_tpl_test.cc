/*
 * Exercises vector_tpl through what callers can observe: the stored values, the count, the
 * capacity that get_size() reports and the address of the block. Small helpers fill a vector and
 * copy it out as a std::vector, so expected contents can be written as plain lists. Fixed cases
 * cover growth, insertion, ordering, removal, copying and arguments that refer to the vector's own
 * elements. A seeded random run then compares the vector with std::vector, and death tests pin the
 * messages given on misuse.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "death_text.h"
#include "tpl/vector_tpl.h"
#include "utils/plainstring.h"

namespace {

// Copies from begin() to end(), so spare capacity behind the last element does not take part in
// comparisons.
std::vector<int> contents(vector_tpl<int> const& v)
{
	return std::vector<int>(v.begin(), v.end());
}

// Appends one value at a time, so an empty vector grows by doubling: three values leave a capacity
// of 4, five leave 8. Several capacity checks below rely on this.
void fill(vector_tpl<int>& v, std::vector<int> const& values)
{
	for (int x : values) {
		v.append(x);
	}
}

bool less_int(int a, int b) { return a < b; }

// A record that ranks by key alone and is equal by key and tag.
struct ranked_t
{
	int key, tag;
	bool operator==(ranked_t const& o) const { return key == o.key && tag == o.tag; }
};

struct by_key_t
{
	// Counting changes the object, so operator() is not const and the ordering has to be passed as
	// a modifiable object.
	int calls = 0;
	bool operator()(ranked_t const& a, ranked_t const& b) { calls++; return a.key < b.key; }
};

// An ordering that answers with a number, not a truth value.
int int_ordering(int a, int b) { return a < b ? 7 : 0; }

struct counted_t
{
	// Raised by the default constructor and lowered by the destructor. The implicit copy
	// constructor would not raise it, so the objects are created with new and held by pointer to
	// keep the balance exact.
	static int alive;
	counted_t() { alive++; }
	~counted_t() { alive--; }
};
int counted_t::alive = 0;

} // namespace

TEST(vector_tpl, capacity_grows_by_doubling)
{
	vector_tpl<int> v;
	EXPECT_EQ(v.get_size(), 0u);
	EXPECT_EQ(v.begin(), nullptr);
	std::vector<uint32> sizes;
	for (int i = 0; i < 9; i++) {
		v.append(i);
		sizes.push_back(v.get_size());
	}
	// Entry i is the capacity after i + 1 appends. It changes only when a full block must take one
	// more: the fifth append finds 4 of 4 slots used and doubles to 8.
	EXPECT_EQ(sizes, (std::vector<uint32>{ 1, 2, 4, 4, 8, 8, 8, 8, 16 }));

	// A capacity given at construction is used as it is and doubled from there, so 5 becomes 10
	// and is not rounded to a power of two.
	vector_tpl<int> five(5);
	for (int i = 0; i < 5; i++) {
		five.append(i);
	}
	EXPECT_EQ(five.get_size(), 5u);
	five.append(5);
	EXPECT_EQ(five.get_size(), 10u);

	vector_tpl<int> none(0);
	EXPECT_EQ(none.begin(), nullptr);
}

TEST(vector_tpl, resize_and_store_at)
{
	vector_tpl<int> v;
	fill(v, { 1, 2, 3, 4, 5 });
	// A request below the current capacity changes nothing: the block of 8 stays and no element is
	// cut off. A larger request is met exactly, hence 12 and not 16.
	v.resize(3);
	EXPECT_EQ(v.get_size(), 8u);
	v.resize(12);
	EXPECT_EQ(v.get_size(), 12u);
	EXPECT_EQ(contents(v), (std::vector<int>{ 1, 2, 3, 4, 5 }));

	v.store_at(2, 9);
	EXPECT_EQ(contents(v), (std::vector<int>{ 1, 2, 9, 4, 5 }));

	vector_tpl<int> s;
	// Storing past the end raises the count to the position plus one, here 11, and the ten skipped
	// slots read as 0.
	s.store_at(10, 7);
	EXPECT_EQ(s.get_size(), 16u);
	EXPECT_EQ(s.get_count(), 11u);
	EXPECT_EQ(contents(s), (std::vector<int>{ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7 }));

	// The gap is filled with fresh values even over slots left from earlier use.
	s.clear();
	s.store_at(3, 1);
	EXPECT_EQ(contents(s), (std::vector<int>{ 0, 0, 0, 1 }));
}

TEST(vector_tpl, insert_at)
{
	vector_tpl<int> v;
	fill(v, { 1, 2, 3 });
	// A position beyond the count appends instead of failing, so 7 lands at index 3. That fills
	// the block of 4, and the next insertion has to grow and shift at once.
	v.insert_at(7, 4);
	EXPECT_EQ(contents(v), (std::vector<int>{ 1, 2, 3, 4 }));
	EXPECT_EQ(v.get_size(), 4u);
	v.insert_at(0, 0);
	EXPECT_EQ(v.get_size(), 8u);
	EXPECT_EQ(contents(v), (std::vector<int>{ 0, 1, 2, 3, 4 }));
	v.insert_at(2, 9);
	EXPECT_EQ(contents(v), (std::vector<int>{ 0, 1, 9, 2, 3, 4 }));
}

TEST(vector_tpl, insert_ordered_is_stable)
{
	struct case_t { std::vector<int> stored; int value; uint32 position; };
	case_t const cases[] = {
		{ { 1, 2, 2, 3 }, 2, 3 },  // behind both stored 2s
		{ {}, 5, 0 },
		{ { 1, 2, 3 }, 9, 3 },
		{ { 1, 2, 3 }, 0, 0 },
		{ { 2, 2, 2 }, 2, 3 },
	};
	for (case_t const& c : cases) {
		vector_tpl<int> v;
		fill(v, c.stored);
		v.insert_ordered(c.value, less_int);
		std::vector<int> expected = c.stored;
		// The expected result is built from the given position, so a value placed before its
		// equals would show up only where values can be told apart; the tagged records below do
		// that.
		expected.insert(expected.begin() + c.position, c.value);
		EXPECT_EQ(contents(v), expected) << c.value;
	}

	// Equal-ranked records keep their insertion order; the ordering is an
	// object with state, called about log2(count + 1) times.
	vector_tpl<ranked_t> r;
	by_key_t order;
	int const keys[] = { 5, 1, 5, 3, 1, 5, 3, 2 };
	for (int i = 0; i < 8; i++) {
		r.insert_ordered(ranked_t{ keys[i], i }, order);
	}
	// Tags number the insertions. Key 1 came with tags 1 and 4, key 2 with 7, key 3 with 3 and 6,
	// key 5 with 0, 2 and 5, and within a key the tags must rise.
	int const expected_tags[] = { 1, 4, 7, 3, 6, 0, 2, 5 };
	for (uint32 i = 0; i < 8; i++) {
		EXPECT_EQ(r[i].tag, expected_tags[i]) << i;
	}
	// A fresh counter leaves out the calls of the eight insertions before. Eight stored records
	// offer nine positions, and halving nine candidates takes at most 4 comparisons.
	by_key_t counter;
	r.insert_ordered(ranked_t{ 4, 8 }, counter);
	EXPECT_LE(counter.calls, 4);

	vector_tpl<int> numeric;
	for (int x : { 3, 1, 2 }) {
		// Any nonzero answer must count as true. Comparing the result with true would fail here,
		// because 7 is not equal to 1.
		numeric.insert_ordered(x, int_ordering);
	}
	EXPECT_EQ(contents(numeric), (std::vector<int>{ 1, 2, 3 }));
}

TEST(vector_tpl, insert_unique_ordered)
{
	vector_tpl<int> v;
	for (int x : { 5, 1, 9, 3, 7 }) {
		// A null result means the value was inserted; otherwise the pointer leads to the equal
		// element already stored, and the vector stays as it was.
		EXPECT_EQ(v.insert_unique_ordered(x, less_int), nullptr);
	}
	EXPECT_EQ(contents(v), (std::vector<int>{ 1, 3, 5, 7, 9 }));
	for (int x : { 1, 3, 5, 7, 9 }) {
		int* const found = v.insert_unique_ordered(x, less_int);
		ASSERT_NE(found, nullptr);
		EXPECT_EQ(found, &v[v.index_of(x)]);
	}
	EXPECT_EQ(v.get_count(), 5u);
	EXPECT_EQ(v.insert_unique_ordered(4, less_int), nullptr);
	EXPECT_EQ(contents(v), (std::vector<int>{ 1, 3, 4, 5, 7, 9 }));
}

TEST(vector_tpl, removal_keeps_order)
{
	vector_tpl<int> v;
	fill(v, { 0, 7, 2, 7, 4 });
	// Only the first match goes: the 7 at index 1 is removed, the one at index 3 moves up to index
	// 2.
	EXPECT_TRUE(v.remove(7));
	EXPECT_EQ(contents(v), (std::vector<int>{ 0, 2, 7, 4 }));
	EXPECT_FALSE(v.remove(8));
	EXPECT_EQ(v.get_count(), 4u);
	EXPECT_TRUE(v.remove_at(0));
	EXPECT_EQ(contents(v), (std::vector<int>{ 2, 7, 4 }));

	// The reference points at the slot just given up, still inside the block. It stays readable
	// until that slot is reused, and the append below reuses it without growing because the
	// capacity is 8.
	int& last = v.pop_back();
	EXPECT_EQ(last, 4);
	EXPECT_EQ(contents(v), (std::vector<int>{ 2, 7 }));
	v.append(5);
	EXPECT_EQ(last, 5);  // the next append overwrote the slot

	EXPECT_TRUE(v.is_contained(7));
	EXPECT_FALSE(v.append_unique(7));
	EXPECT_TRUE(v.append_unique(8));
	EXPECT_EQ(v.index_of(8), 3u);
	EXPECT_EQ(v.front(), 2);
	EXPECT_EQ(v.back(), 8);

	// clear() drops the elements but keeps the block, so exactly size appends fit before a new one
	// is needed.
	uint32 const size = v.get_size();
	int* const block = v.begin();
	v.clear();
	EXPECT_TRUE(v.empty());
	for (uint32 i = 0; i < size; i++) {
		v.append((int)i);
	}
	EXPECT_EQ(v.begin(), block);  // refilling allocated nothing
	EXPECT_EQ(v.get_size(), size);

	vector_tpl<int> empty;
	EXPECT_EQ(empty.front(), 0);  // a default value, nothing outside a block
	EXPECT_EQ(empty.back(), 0);
}

TEST(vector_tpl, own_elements_survive_growth_and_shift)
{
	// The sanitizers report a read of the freed block.
	vector_tpl<plainstring> v;
	v.append(plainstring("a"));
	v.append(v[0]);  // full: grows while the argument lives in the old block
	v.append(v[1]);
	v.append(v[0]);
	// Here the argument sits in the last slot of a full block of 4, so its value has to outlive
	// both the move to a new block and the shift by one.
	v.insert_at(0, v[3]);  // full again, and the shift moves the argument
	EXPECT_EQ(v.get_count(), 5u);
	v[4] = "e";
	// No growth this time, with 5 of 8 slots used: the shift alone moves the argument from index 4
	// to 5 before slot 1 is written.
	v.insert_at(1, v[4]);
	EXPECT_STREQ(v[1].c_str(), "e");
	EXPECT_STREQ(v[5].c_str(), "e");

	vector_tpl<int> n;
	fill(n, { 1, 2, 3, 4 });
	n.insert_at(0, n[3]);
	EXPECT_EQ(contents(n), (std::vector<int>{ 4, 1, 2, 3, 4 }));
	n.insert_at(2, n[4]);
	EXPECT_EQ(contents(n), (std::vector<int>{ 4, 1, 4, 2, 3, 4 }));
	n.store_at(20, n[0]);
	EXPECT_EQ(n[20], 4);
}

TEST(vector_tpl, copy_swap_and_owned_pointers)
{
	vector_tpl<int> v;
	fill(v, { 1, 2, 3 });
	// Sets the capacity apart from the count of 3, to show that a copy takes over the capacity as
	// well and yet has a block of its own.
	v.resize(8);
	vector_tpl<int> copy(v);
	EXPECT_EQ(copy.get_size(), 8u);
	EXPECT_EQ(contents(copy), contents(v));
	copy.append(4);
	copy[0] = 9;
	EXPECT_EQ(contents(v), (std::vector<int>{ 1, 2, 3 }));

	vector_tpl<int> empty(2);
	swap(v, empty);
	EXPECT_TRUE(v.empty());
	EXPECT_EQ(v.get_size(), 2u);
	EXPECT_EQ(contents(empty), (std::vector<int>{ 1, 2, 3 }));
	EXPECT_EQ(empty.get_size(), 8u);

	vector_tpl<counted_t*> owned;
	owned.append(new counted_t);
	// A null entry must be passed over without harm, and clearing deletes the two objects but
	// keeps the capacity of 4.
	owned.append(nullptr);
	owned.append(new counted_t);
	EXPECT_EQ(counted_t::alive, 2);
	clear_ptr_vector(owned);
	EXPECT_EQ(counted_t::alive, 0);
	EXPECT_TRUE(owned.empty());
	EXPECT_EQ(owned.get_size(), 4u);
}

TEST(vector_tpl, mirrors_a_standard_vector)
{
	std::mt19937 random(11);
	vector_tpl<int> v;
	std::vector<int> mirror;
	for (int step = 0; step < 5000; step++) {
		int const value = (int)(random() % 50);
		// Ranges from 0 to size + 1, so positions at the end and one past it occur too. The fixed
		// seed makes a failing step repeatable.
		uint32 const pos = (uint32)(random() % (mirror.size() + 2));
		switch (random() % 5) {
			case 0: v.append(value); mirror.push_back(value); break;
			case 1:
				v.insert_at(pos, value);
				mirror.insert(mirror.begin() + std::min<size_t>(pos, mirror.size()), value);
				break;
			case 2:
				// remove_at() ends the program on a position outside the vector, so such draws are
				// skipped.
				if (pos < mirror.size()) {
					v.remove_at(pos);
					mirror.erase(mirror.begin() + pos);
				}
				break;
			case 3: {
				auto it = std::find(mirror.begin(), mirror.end(), value);
				EXPECT_EQ(v.remove(value), it != mirror.end());
				if (it != mirror.end()) {
					mirror.erase(it);
				}
				break;
			}
			case 4:
				if (pos < 200) {
					v.store_at(pos, value);
					if (pos >= mirror.size()) {
						// Mirrors the zero-filled gap of store_at(): with 5 elements and position
						// 6, index 5 becomes 0 and index 6 takes the value.
						mirror.resize(pos + 1, 0);
					}
					mirror[pos] = value;
				}
				break;
		}
		ASSERT_EQ(v.get_count(), mirror.size());
		ASSERT_LE(v.get_count(), v.get_size());
	}
	EXPECT_EQ(contents(v), mirror);
}

TEST(vector_tpl_death, misuse_is_fatal)
{
	// This style runs the test binary anew for a death test, and what happens in that child
	// process leaves the vectors here untouched.
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	vector_tpl<int> v;
	fill(v, { 1, 2, 3 });
	vector_tpl<int> const& c = v;
	// The limit is the count, not the capacity: slot 3 exists in the block of 4 but holds no
	// element.
	EXPECT_DEATH(v[3], fatal_text("vector_tpl<T>::[]", "int: index out of bounds: 3 not in 0..2"));
	EXPECT_DEATH(c[7], fatal_text("vector_tpl<T>::[]", "int: index out of bounds: 7 not in 0..2"));
	vector_tpl<plainstring> empty;
	EXPECT_DEATH(empty[0], fatal_text("vector_tpl<T>::[]", "plainstring: index out of bounds: 0 not in 0..-1"));
	// Unlike insert_at(), a position past the end is fatal here. The pattern accepts any line
	// number, so edits to the header do not break the match.
	EXPECT_DEATH(v.remove_at(3), literal("tpl/vector_tpl:") + "[0-9]+" + literal(": failed assertion `pos<count'"));
	EXPECT_DEATH(v.index_of(9), literal("tpl/vector_tpl:") + "[0-9]+" + literal(": failed assertion `false'"));
	vector_tpl<int> none;
	EXPECT_DEATH(none.pop_back(), literal("tpl/vector_tpl:") + "[0-9]+" + literal(": failed assertion `count>0'"));
}
