#include <gtest/gtest.h>

#include "death_text.h"
#include "tpl/quickstone_tpl.h"

namespace {

struct object_t { int n; };
typedef quickstone_tpl<object_t> handle_t;

object_t a{ 1 }, b{ 2 }, c{ 3 };

// Binds every free id of the table, without moving the search position.
void fill_free()
{
	uint16 const size = handle_t::get_size();
	for (uint32 i = 1; i < size; i++) {
		handle_t h;
		h.set_id((uint16)i);
		if (!h.is_bound()) {
			handle_t(&a, (uint16)i);
		}
	}
}

} // namespace

TEST(quickstone_tpl, ids_are_handed_out_next_fit)
{
	handle_t::init(1024);
	handle_t const h1(&a), h2(&b), h3(&c);
	EXPECT_EQ(h1.get_id(), 1);
	EXPECT_EQ(h2.get_id(), 2);
	EXPECT_EQ(h3.get_id(), 3);
	EXPECT_EQ(handle_t::get_next_check(), 4);
	EXPECT_EQ(h2->n, 2);
	EXPECT_EQ((*h3).n, 3);

	handle_t const none(nullptr);
	EXPECT_FALSE(none.is_bound());
	EXPECT_EQ(none.get_id(), 0);
	EXPECT_EQ(handle_t::get_next_check(), 4);

	// A detached id stays unbound for every copy and is not handed out again soon.
	handle_t copy = h2;
	handle_t detaching = h2;
	EXPECT_EQ(detaching.detach(), &b);
	EXPECT_FALSE(copy.is_bound());
	EXPECT_EQ(copy.get_rep(), nullptr);
	EXPECT_TRUE(copy == h2);
	EXPECT_TRUE(copy != handle_t());
	EXPECT_EQ(handle_t(&b).get_id(), 4);

	// Once the search reaches the end of the table it wraps around to the lowest free id.
	while (handle_t::get_next_check() < handle_t::get_size()) {
		handle_t x(&a);
	}
	EXPECT_TRUE(handle_t(&a, (uint16)1023) == handle_t(&a, (uint16)1023));  // the last slot is taken
	EXPECT_EQ(handle_t(&c).get_id(), 2);
	EXPECT_EQ(handle_t::get_next_check(), 3);
	EXPECT_EQ(handle_t::get_size(), 1024);
}

TEST(quickstone_tpl, tables_grow_by_doubling_to_65535)
{
	handle_t::init(1024);
	for (int i = 1; i < 1024; i++) {
		handle_t x(&a);
	}
	handle_t const first_new(&b);
	EXPECT_EQ(first_new.get_id(), 1024);
	EXPECT_EQ(handle_t::get_size(), 2048);
	EXPECT_EQ(handle_t::get_next_check(), 1025);
	EXPECT_EQ(first_new.get_rep(), &b);

	// A loaded object bound at 3000 grows the table twice.
	handle_t::init(1024);
	handle_t const loaded(&c, (uint16)3000);
	EXPECT_EQ(handle_t::get_size(), 4096);
	EXPECT_EQ(handle_t::get_next_check(), 2049);
	EXPECT_EQ(loaded.get_rep(), &c);
	handle_t const again(&c, (uint16)3000);  // the same object again is allowed
	EXPECT_TRUE(again == loaded);

	handle_t::init(40000);
	fill_free();
	EXPECT_FALSE(handle_t::is_exhausted());  // full, but it can still grow
	handle_t const grown(&b);
	EXPECT_EQ(grown.get_id(), 40000);
	EXPECT_EQ(handle_t::get_size(), 65535);
}

TEST(quickstone_tpl, line_form_binds_from_the_top)
{
	handle_t::init(1024);
	handle_t const top(&a, true);
	EXPECT_EQ(top.get_id(), 1023);
	handle_t const below(&b, true);
	EXPECT_EQ(below.get_id(), 1022);
	EXPECT_EQ(handle_t::get_next_check(), 1);

	fill_free();
	handle_t const grown(&c, true);
	EXPECT_EQ(handle_t::get_size(), 2048);
	EXPECT_EQ(grown.get_id(), 2047);
}

TEST(quickstone_tpl, ids_from_outside_never_read_past_the_table)
{
	handle_t::init(1024);
	handle_t const bound(&a);
	handle_t h;
	h.set_id(bound.get_id());
	EXPECT_TRUE(h.is_bound());
	EXPECT_EQ(h.get_rep(), &a);

	for (uint16 id : { (uint16)1024, (uint16)5000, (uint16)65535 }) {
		h.set_id(id);
		EXPECT_FALSE(h.is_bound()) << id;
		EXPECT_EQ(h.get_rep(), nullptr) << id;
		EXPECT_EQ(h.operator->(), nullptr) << id;
		EXPECT_EQ(h.detach(), nullptr) << id;
	}
	EXPECT_EQ(handle_t::get_size(), 1024);

	// The id is kept: an object bound to it later is reached through it.
	h.set_id(3000);
	handle_t const later(&b, (uint16)3000);
	EXPECT_EQ(h.get_rep(), &b);

	// A table reset to a smaller size leaves old handles unbound, not dangling.
	handle_t::init(16);
	EXPECT_FALSE(later.is_bound());
	handle_t::init(0);
	EXPECT_FALSE(bound.is_bound());
}

TEST(quickstone_tpl_death, binding_errors_are_fatal)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	std::string const who = "quickstone<T>::quickstone_tpl(T*,uint16)";
	handle_t::init(1024);
	handle_t const taken(&a, (uint16)7);
	EXPECT_DEATH(handle_t(&b, (uint16)7), fatal_text(who, "slot (7) already taken"));
	EXPECT_DEATH(handle_t(&b, (uint16)0), fatal_text(who, "wants to assign non-null pointer to null index"));
	EXPECT_DEATH(handle_t(nullptr, (uint16)5), fatal_text(who, "wants to assign null pointer to non-null index"));
	EXPECT_TRUE(handle_t(nullptr, (uint16)0) == handle_t());

	handle_t::init(65535);
	fill_free();
	EXPECT_TRUE(handle_t::is_exhausted());
	EXPECT_DEATH({ handle_t x(&b); }, fatal_text("quickstone<T>::find_next()", "no free index found (size=65535)"));
}

TEST(quickstone_tpl_death, binding_before_init_asserts)
{
	// A table without slots has nothing to grow from: every binding form
	// stops at the growth step instead of writing slot 0 or growing forever.
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	std::string const text = literal("failed assertion `size>0'");
	handle_t::init(0);
	EXPECT_DEATH({ handle_t x(&a); }, text);
	EXPECT_DEATH({ handle_t x(&a, (uint16)5); }, text);
	EXPECT_DEATH({ handle_t x(&a, true); }, text);
}
