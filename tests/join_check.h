#ifndef TESTS_JOIN_CHECK_H
#define TESTS_JOIN_CHECK_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dataobj/loadsave.h"
#include "koltools.h"
#include "kolworld.h"
#include "loadsave_test_util.h"

// What a copy that joins a network game gets: the world saved as the server
// sends it. The server loads it again and runs on; the joining copy loads it
// after a game of its own (here: the server's world run on a while). Both
// set the generator as every copy of a network game sets it from the file.
// After the same steps both save the same bytes. run(n) steps the world n
// times.
template <class RUN> void expect_joining_copy_alike(karte_t* const welt, RUN const& run, int const steps)
{
	auto save_bytes = [welt](char const* name) {
		std::string const path = loadsave_test::temp_path(name);
		welt->set_world_position(koord(5, 5), 0, 0);
		EXPECT_TRUE(welt->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		std::string bytes = loadsave_test::read_file(path);
		std::remove(path.c_str());
		return bytes;
	};
	std::string const sent = save_bytes("join_sent.sve");
	auto load_and_run = [&] {
		std::string const path = loadsave_test::temp_path("join_in.sve");
		loadsave_test::write_file(path, sent);
		EXPECT_TRUE(welt->laden(path.c_str()));
		std::remove(path.c_str());
		set_random_seed(4711, 0xFFFFFFFFu);
		welt->set_paused(false);
		run(steps);
		return save_bytes("join_out.sve");
	};
	std::string const server = load_and_run();
	run(steps / 2 + 1);
	std::string const client = load_and_run();
	size_t i = 0;
	while (i < server.size() && i < client.size() && server[i] == client[i]) {
		i++;
	}
	EXPECT_TRUE(server == client) << "the joining copy went its own way from byte " << i << " of " << server.size();
}

#endif
