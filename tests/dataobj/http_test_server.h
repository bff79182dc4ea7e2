#ifndef TESTS_DATAOBJ_HTTP_TEST_SERVER_H
#define TESTS_DATAOBJ_HTTP_TEST_SERVER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// A small HTTP server on 127.0.0.1 for one connection: it reads the request
// (headers and a body of the announced length), then writes the answer's
// pieces, pausing before each as told (no longer once the client has gone),
// and closes the connection.
struct http_test_server_t
{
	struct piece_t {
		std::string bytes;
		int pause_ms = 0;
	};

	int listener = -1;
	int port = 0;
	std::string request;
	std::thread worker;

	explicit http_test_server_t(std::vector<piece_t> answer)
	{
		listener = socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in addr{};
		addr.sin_family = AF_INET;
		addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		socklen_t len = sizeof(addr);
		EXPECT_EQ(0, bind(listener, (sockaddr*)&addr, sizeof(addr)));
		EXPECT_EQ(0, listen(listener, 1));
		EXPECT_EQ(0, getsockname(listener, (sockaddr*)&addr, &len));
		port = ntohs(addr.sin_port);
		worker = std::thread([this, answer] { serve(answer); });
	}
	~http_test_server_t()
	{
		if (worker.joinable()) {
			worker.join();
		}
		close(listener);
	}

	std::string address() const { return "127.0.0.1:" + std::to_string(port); }

	// What the client sent, once it has been answered.
	std::string const& received()
	{
		if (worker.joinable()) {
			worker.join();
		}
		return request;
	}

private:
	void serve(std::vector<piece_t> const& answer)
	{
		timeval tv{ 20, 0 };
		fd_set set;
		FD_ZERO(&set);
		FD_SET(listener, &set);
		if (select(listener + 1, &set, nullptr, nullptr, &tv) != 1) {
			return;
		}
		int const s = accept(listener, nullptr, nullptr);
		read_request(s);
		for (piece_t const& p : answer) {
			pause(s, p.pause_ms);
			if (!p.bytes.empty() && send(s, p.bytes.data(), p.bytes.size(), MSG_NOSIGNAL) < 0) {
				break;
			}
		}
		close(s);
	}

	// The pause before a piece, cut short once the client has closed the
	// connection (the request is read whole: nothing else comes from it).
	static void pause(int s, int ms)
	{
		if (ms <= 0) {
			return;
		}
		pollfd p = { s, POLLIN, 0 };
		poll(&p, 1, ms);
	}

	void read_request(int s)
	{
		char buf[4096];
		size_t body = std::string::npos;
		while (body == std::string::npos || request.size() < body) {
			ssize_t const r = recv(s, buf, sizeof(buf), 0);
			if (r <= 0) {
				return;
			}
			request.append(buf, (size_t)r);
			size_t const end = request.find("\r\n\r\n");
			if (body == std::string::npos && end != std::string::npos) {
				size_t const cl = request.find("Content-Length: ");
				size_t const length = cl != std::string::npos && cl < end ? std::stoul(request.substr(cl + 16)) : 0;
				body = end + 4 + length;
			}
		}
	}
};

#endif
