/*
 * Checks a checklist's ten bytes on the wire, its reading back and its printed text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dataobj/checklist.h"
#include "utils/memory_rw.h"

TEST(checklist, wire_form_and_text)
{
	// No two bytes are alike, so a swapped field or byte order shows.
	checklist_t const c(0x01020304, 0x0506, 0x0708, 0x090A);
	uint8 buf[16] = {};
	memory_rw_t out(buf, sizeof(buf), true);
	checklist_t copy = c;
	copy.rdwr(&out);
	EXPECT_EQ(out.get_current_index(), 10u);
	uint8 const expected[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
	EXPECT_EQ(memcmp(buf, expected, 10), 0);
	checklist_t back;
	memory_rw_t in(buf, 10, false);
	back.rdwr(&in);
	EXPECT_EQ(back, c);
	EXPECT_NE(back, checklist_t());

	// The returned length leaves out the terminating zero.
	char text[64];
	int const n = checklist_t(1, 2, 3, 4).print(text, "server");
	EXPECT_STREQ(text, "server=[rand=1 halt=2 line=3 cnvy=4] ");
	EXPECT_EQ(n, (int)strlen(text));
}
