#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "../besch/pak_test_support.h"
#include "dataobj/network.h"
#include "dataobj/umgebung.h"
#include "http_test_server.h"
#include "kolworld_announce.h"
#include "../tiny_world.h"
#include "utils/cbuffer.h"

namespace {

// Outgoing connections bind to loopback only.
struct loopback_only_t
{
	vector_tpl<plainstring> kept;
	loopback_only_t()
	{
		swap(kept, umgebung_t::listen);
		umgebung_t::listen.append(plainstring("127.0.0.1"));
	}
	~loopback_only_t()
	{
		network_shutdown();
		umgebung_t::listen.clear();
		swap(kept, umgebung_t::listen);
	}
};

using piece_t = http_test_server_t::piece_t;

std::string answer(char const* status, char const* length_header, std::string const& body)
{
	return std::string("HTTP/1.1 ") + status + "\r\nServer: test\r\n" + length_header + "\r\n\r\n" + body;
}

} // namespace


// The list download takes a 2xx answer with a body of at most 65535 bytes,
// whatever the peer announces, and gives up on a peer that is too slow.
TEST(NetworkHttp, ListDownloadLimits)
{
	loopback_only_t loopback;
	struct {
		std::vector<piece_t> answer;
		char const* error;   // none: success
		std::string body;
	} const cases[] = {
		{ { { answer("200 OK", "Content-Length: 4", "a,b\n") } }, nullptr, "a,b\n" },
		{ { { answer("204 No Content", "content-length: 12", "twelve bytes") } }, nullptr, "twelve bytes" },
		{ { { answer("200 OK", "X-None: 1", "") } }, nullptr, "" },
		{ { { answer("404 Not Found", "Content-Length: 9", "not found") } }, "Error: server answered with status 404", "" },
		{ { { "no status line\r\n\r\n" } }, "Error: server answered with status 0", "" },
		{ { { answer("200 OK", "Content-Length: 70000", std::string(70000, 'x')) } }, "Error: invalid Content-Length", "" },
		{ { { answer("200 OK", "Content-Length: 65536", "") } }, "Error: invalid Content-Length", "" },
		{ { { answer("200 OK", "Content-Length: 99999999999999999999999", "") } }, "Error: invalid Content-Length", "" },
		{ { { answer("200 OK", "Content-Length: -5", "") } }, "Error: invalid Content-Length", "" },
		{ { { answer("200 OK", "Content-Length: 12abc", "") } }, "Error: invalid Content-Length", "" },
		{ { { answer("200 OK", "Content-Length: 10", "short") } }, "Error: Bytes received does not match length!", "" },
		{ { { answer("200 OK", "Content-Length: 10", "") } }, "Error: network_receive_data failed!", "" },
		{ { { "HTTP/1.1 200 OK\r\nContent-" } }, "Server did not respond!", "" },
	};
	for (auto const& c : cases) {
		http_test_server_t server(c.answer);
		cbuffer_t buf;
		char const* const err = network_http_get(server.address().c_str(), "/list?format=csv", buf);
		SCOPED_TRACE(c.answer[0].bytes.substr(0, 60));
		if (c.error) {
			EXPECT_STREQ(err, c.error);
			EXPECT_EQ(buf.len(), 0u);
		}
		else {
			EXPECT_EQ(err, nullptr) << err;
			EXPECT_EQ(std::string(buf.get_str()), c.body);
		}
		EXPECT_EQ(server.received(), "GET /list?format=csv HTTP/1.1\r\nUser-Agent: Kolvarion/r6406\r\nHost: "
		                             + server.address() + "\r\n\r\n");
	}
}


// A server that stops in the middle of its headers or its body holds the
// client no longer than the time limit. The limit leaves a busy machine a
// second to bring the first piece (with a third of one, a server thread kept
// from its turn that long had sent nothing: no answer at all); the rest
// comes far later than the limit.
TEST(NetworkHttp, SlowAnswersEndAtTheTimeLimit)
{
	loopback_only_t loopback;
	struct {
		std::vector<piece_t> answer;
		char const* error;
	} const cases[] = {
		{ { { "HTTP/1.1 200 OK\r\nContent-Le" }, { "ngth: 2\r\n\r\nab", 6000 } }, "Server did not respond!" },
		{ { { answer("200 OK", "Content-Length: 4", "ab") }, { "cd", 6000 } },
		  "Error: Bytes received does not match length!" },
	};
	for (auto c : cases) {
		http_test_server_t server(c.answer);
		cbuffer_t buf;
		auto const start = std::chrono::steady_clock::now();
		EXPECT_STREQ(network_http_get(server.address().c_str(), "/list?format=csv", buf, 1000), c.error);
		EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000));
	}
}


// A chunked answer is taken as the body it carries, not as an empty one;
// a chunked body that is cut, malformed or too long is an error.
TEST(NetworkHttp, ChunkedAnswers)
{
	loopback_only_t loopback;
	std::string const chunked_head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
	std::string const big(40000, 'x');
	char hex[16];
	snprintf(hex, sizeof(hex), "%zx", big.size());
	struct {
		std::string answer;
		char const* error;  // none: success
		std::string body;
	} const cases[] = {
		{ chunked_head + "4\r\na,b\n\r\n6;ext=1\r\nc,d,e\n\r\n0\r\n\r\n", nullptr, "a,b\nc,d,e\n" },
		{ "HTTP/1.1 200 OK\r\nContent-Length: 3\r\ntransfer-encoding: Chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n",
		  nullptr, "0123456789" },
		{ chunked_head + "0\r\n\r\n", nullptr, "" },
		{ chunked_head + "4\r\na,b\n\r\n", "Error: network_receive_data failed!", "" },
		{ chunked_head + "8\r\na,b\n", "Error: Bytes received does not match length!", "" },
		{ chunked_head + "zz\r\nab\r\n0\r\n\r\n", "Error: invalid chunked body", "" },
		{ chunked_head + "2\r\nabcd\r\n0\r\n\r\n", "Error: invalid chunked body", "" },
		{ chunked_head + "ffffffffffffffff1\r\nab\r\n", "Error: invalid chunked body", "" },
		{ chunked_head + hex + "\r\n" + big + "\r\n" + hex + "\r\n" + big + "\r\n0\r\n\r\n", "Error: invalid chunked body",
		  "" },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.answer.substr(0, 90));
		http_test_server_t server({ { c.answer } });
		cbuffer_t buf;
		char const* const err = network_http_get(server.address().c_str(), "/list?format=csv", buf);
		if (c.error) {
			EXPECT_STREQ(err, c.error);
			EXPECT_EQ(buf.len(), 0u);
		}
		else {
			EXPECT_EQ(err, nullptr) << err;
			EXPECT_EQ(std::string(buf.get_str()), c.body);
		}
	}

	// A post that keeps the answer keeps what the chunks carry.
	temp_folder_t dir;
	std::string const file = dir.file("answer.txt");
	http_test_server_t server({ { chunked_head + "3\r\nok\n\r\n0\r\n\r\n" } });
	EXPECT_EQ(network_http_post(server.address().c_str(), "/announce", "a=1", file.c_str()), nullptr);
	std::ifstream in(file);
	std::string const saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	EXPECT_EQ(saved, "ok\n");
}


TEST(NetworkHttp, RequestsBeyondTheirBufferAreRefused)
{
	loopback_only_t loopback;
	cbuffer_t buf;
	std::string const long_path(1000, 'p');
	EXPECT_STREQ(network_http_get("127.0.0.1:1", long_path.c_str(), buf), "Error: String too long");
	std::string const long_form(4000, 'f');
	EXPECT_STREQ(network_http_post("127.0.0.1:1", "/announce", long_form.c_str(), nullptr), "Error: String too long");
	EXPECT_STREQ(network_http_get("127.0.0.1:1", "/list", buf), "Could not connect to 127.0.0.1");
}


// The announcement posts its form and reads only the answer's headers.
TEST(NetworkHttp, AnnouncementPostsTheForm)
{
	loopback_only_t loopback;
	tiny_world_t w(6, 4);
	w.add_players();
	http_test_server_t server({ { answer("200 OK", "Content-Length: 3", "ok\n") } });
	plainstring const kept = umgebung_t::server_list_service;
	sint32 const announce = umgebung_t::server_announce;
	umgebung_t::server_list_service = server.address().c_str();
	umgebung_t::server_announce = 1;
	announce_server(w.get(), 1);
	umgebung_t::server_announce = announce;
	umgebung_t::server_list_service = kept;
	cbuffer_t form;
	build_announcement(w.get(), 1, form);
	std::string const request = server.received();
	std::string const head = "POST /announce HTTP/1.1\r\nUser-Agent: Kolvarion/r6406\r\nHost: " + server.address()
	                         + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: ";
	ASSERT_EQ(request.rfind(head, 0), 0u) << request;
	size_t const body = request.find("\r\n\r\n") + 4;
	EXPECT_EQ(std::stoul(request.substr(head.size())), request.size() - body);
	// The form of the same moment, up to the fields that change with time.
	EXPECT_EQ(request.substr(body, 40), std::string(form.get_str()).substr(0, 40));

	// A body goes into the file named, when one is.
	temp_folder_t dir;
	http_test_server_t with_body({ { answer("200 OK", "Content-Length: 3", "ok\n") } });
	std::string const file = dir.file("answer.txt");
	EXPECT_EQ(network_http_post(with_body.address().c_str(), "/announce", "a=1", file.c_str()), nullptr);
	std::ifstream in(file);
	std::string const saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	EXPECT_EQ(saved, "ok\n");

	http_test_server_t refusing({ { answer("500 Internal Server Error", "Content-Length: 0", "") } });
	EXPECT_STREQ(network_http_post(refusing.address().c_str(), "/announce", "a=1", ""),
	             "Error: server answered with status 500");
}


// A header line keeps its first 1023 characters; control characters such
// as the CR before the line feed never reach it.
TEST(NetworkHttp, LongHeaderLinesAreCut)
{
	loopback_only_t loopback;
	std::string const long_value(2000, 'v');
	http_test_server_t server({ { answer("200 OK", ("X-Long: " + long_value + "\r\nContent-Length: 2").c_str(), "ab") } });
	log_capture_t log;
	cbuffer_t buf;
	EXPECT_EQ(network_http_get(server.address().c_str(), "/list?format=csv", buf), nullptr);
	EXPECT_STREQ(buf.get_str(), "ab");
	std::string const cut = "received header: X-Long: " + long_value.substr(0, 1023 - 8) + "\n";
	EXPECT_TRUE(log.contains(cut)) << log.text().substr(0, 300);
	EXPECT_TRUE(log.contains("received header: HTTP/1.1 200 OK\n"));
}
