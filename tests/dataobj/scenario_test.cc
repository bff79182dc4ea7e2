#include <gtest/gtest.h>

#include <string>

#include "dataobj/koord.h"
#include "dataobj/loadsave.h"
#include "dataobj/scenario.h"
#include "../loadsave_test_util.h"

using loadsave_test::temp_path;

namespace {

// A scenario record of that version and kind, as an old game wrote it.
std::string write_record(char const* version, uint16 kind)
{
	std::string const path = temp_path(std::string(version) + "_" + std::to_string(kind) + ".sve");
	loadsave_t file;
	EXPECT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", version));
	file.rdwr_i16(kind);
	if (file.get_version() <= 111004) {
		uint32 a = 5;
		uint64 b = 6;
		koord c(7, 8);
		file.rdwr_i32(a);
		file.rdwr_i64(b);
		c.rdwr(&file);
	}
	sint32 after = 4711;  // what the world writes next
	file.rdwr_i32(after);
	EXPECT_EQ(file.close(), nullptr);
	return path;
}

} // namespace


// Old games carry three fields after the kind; every kind but the scripted
// ones loads as no scenario, and the stream stays in step.
TEST(ScenarioRecord, OldFieldsAndUnknownKinds)
{
	struct { char const* version; uint16 kind; bool refused; } const cases[] = {
		{ "0.111.4", 3, false }, { "0.111.4", 0, false }, { "0.112.4", 3, false },
		{ "0.111.4", 7, true }, { "0.112.4", 8, true },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(std::string(c.version) + " kind " + std::to_string(c.kind));
		loadsave_t file;
		ASSERT_TRUE(file.rd_open(write_record(c.version, c.kind).c_str()));
		scenario_t scenario(nullptr);
		scenario.rdwr(&file);
		EXPECT_EQ(file.is_error(), c.refused);
		EXPECT_EQ(scenario.rdwr_ok(), !c.refused);
		if (!c.refused) {
			EXPECT_EQ(scenario.get_kind(), 0);
			sint32 after = 0;
			file.rdwr_i32(after);
			EXPECT_EQ(after, 4711);
		}
		file.close();
	}
}
