#ifndef TESTS_DATAOBJ_LOOPBACK_H
#define TESTS_DATAOBJ_LOOPBACK_H

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

// A TCP connection over 127.0.0.1 between two ends of this process, closed
// when it goes out of scope (ends handed away are set to -1).
struct loopback_pair_t
{
	int a = -1;  // the connecting end
	int b = -1;  // the accepted end

	loopback_pair_t()
	{
		int const l = socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in addr{};
		addr.sin_family = AF_INET;
		addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		socklen_t len = sizeof(addr);
		EXPECT_EQ(0, bind(l, (sockaddr*)&addr, sizeof(addr)));
		EXPECT_EQ(0, listen(l, 1));
		EXPECT_EQ(0, getsockname(l, (sockaddr*)&addr, &len));
		a = socket(AF_INET, SOCK_STREAM, 0);
		EXPECT_EQ(0, connect(a, (sockaddr*)&addr, sizeof(addr)));
		b = accept(l, nullptr, nullptr);
		close(l);
	}
	~loopback_pair_t()
	{
		if (a >= 0) {
			close(a);
		}
		if (b >= 0) {
			close(b);
		}
	}

	// Writes to s until the connection takes no more; the bytes written.
	static size_t fill(int s)
	{
		char junk[4096] = {};
		size_t total = 0;
		for (;;) {
			ssize_t const r = send(s, junk, sizeof(junk), MSG_DONTWAIT);
			if (r <= 0) {
				return total;
			}
			total += (size_t)r;
		}
	}
	// Reads what is waiting on s without blocking; the bytes read.
	static size_t drain(int s, std::string* into = nullptr)
	{
		char buf[4096];
		size_t total = 0;
		for (;;) {
			ssize_t const r = recv(s, buf, sizeof(buf), MSG_DONTWAIT);
			if (r <= 0) {
				return total;
			}
			if (into) {
				into->append(buf, (size_t)r);
			}
			total += (size_t)r;
		}
	}
};

// A port on 127.0.0.1 that was free a moment ago; with a listening socket
// left on it when keep is given (closed by the caller).
inline int free_loopback_port(int* keep = nullptr)
{
	int const s = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in addr{};
	addr.sin_family = AF_INET;
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t len = sizeof(addr);
	bind(s, (sockaddr*)&addr, sizeof(addr));
	getsockname(s, (sockaddr*)&addr, &len);
	if (keep) {
		listen(s, 1);
		*keep = s;
	}
	else {
		close(s);
	}
	return ntohs(addr.sin_port);
}

#endif
