#include <gtest/gtest.h>

#include "admin_link.h"
#include "dataobj/network.h"
#include "dataobj/nwc_pakset_info.h"
#include "platform/kolsys.h"

// The server walks its table only for the connection that started the
// comparison: another one's requests neither advance nor end it, and its
// start is answered busy.
TEST(NetworkComparison, PhasesCountOnlyFromTheAskingConnection)
{
	server_with_clients_t s;
	size_t const asking = s.connect(socket_info_t::connected, 0x0A000001);
	size_t const other = s.connect(socket_info_t::connected, 0x0A000002);
	auto send = [&s](size_t i, uint8 phase) {
		nwc_pakset_info_t cmd(phase);
		s.from(i, cmd);
		return s.answer_as<nwc_pakset_info_t>(i);
	};
	auto const start = send(asking, nwc_pakset_info_t::CL_INIT);
	ASSERT_NE(start, nullptr);
	EXPECT_EQ(start->get_phase(), nwc_pakset_info_t::SV_PAKSET);
	EXPECT_EQ(send(other, nwc_pakset_info_t::CL_WANT_NEXT), nullptr);
	EXPECT_EQ(s.answer(asking), nullptr);
	EXPECT_EQ(send(other, nwc_pakset_info_t::CL_QUIT), nullptr);
	auto const busy = send(other, nwc_pakset_info_t::CL_INIT);
	ASSERT_NE(busy, nullptr);
	EXPECT_EQ(busy->get_phase(), nwc_pakset_info_t::SV_BUSY);
	// Still served: the asking connection gets its next answer.
	auto const next = send(asking, nwc_pakset_info_t::CL_WANT_NEXT);
	ASSERT_NE(next, nullptr);
	EXPECT_TRUE(next->get_phase() == nwc_pakset_info_t::SV_DATA || next->get_phase() == nwc_pakset_info_t::SV_LAST);
	send(asking, nwc_pakset_info_t::CL_QUIT);
	EXPECT_EQ(nwc_pakset_info_t::server_receiver, INVALID_SOCKET);
}


// A connection that started a comparison and stopped asking does not keep
// the server from serving the next one: a playing client is never dropped
// for its silence, so it would hold the server for as long as it plays.
TEST(NetworkComparison, AConnectionThatStopsAskingGivesWay)
{
	server_with_clients_t s;
	size_t const silent = s.connect(socket_info_t::playing, 0x0A000001);
	size_t const next = s.connect(socket_info_t::connected, 0x0A000002);
	auto send = [&s](size_t i, uint8 phase) {
		nwc_pakset_info_t cmd(phase);
		s.from(i, cmd);
		return s.answer_as<nwc_pakset_info_t>(i);
	};
	auto const started = send(silent, nwc_pakset_info_t::CL_INIT);
	ASSERT_NE(started, nullptr);
	auto const busy = send(next, nwc_pakset_info_t::CL_INIT);
	ASSERT_NE(busy, nullptr);
	EXPECT_EQ(busy->get_phase(), nwc_pakset_info_t::SV_BUSY);

	nwc_pakset_info_t::server_asked_at = dr_time() - NETWORK_UNJOINED_TIME_MS;
	auto const served = send(next, nwc_pakset_info_t::CL_INIT);
	ASSERT_NE(served, nullptr);
	EXPECT_EQ(served->get_phase(), nwc_pakset_info_t::SV_PAKSET);
	// The silent one no longer walks the table.
	EXPECT_EQ(send(silent, nwc_pakset_info_t::CL_WANT_NEXT), nullptr);
	send(next, nwc_pakset_info_t::CL_QUIT);
	EXPECT_EQ(nwc_pakset_info_t::server_receiver, INVALID_SOCKET);
}
