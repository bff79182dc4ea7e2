#ifndef FUZZ_FUZZ_WIRE_H
#define FUZZ_FUZZ_WIRE_H

// What the network targets share to write their seeds: the bytes a command
// puts on the wire, and a seed file of a prefix and those bytes.
#include <cstdio>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

#include "dataobj/network_cmd.h"

inline std::string wire_bytes(network_command_t& cmd)
{
	int pair[2];
	if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
		return std::string();
	}
	cmd.send(pair[0]);
	std::string bytes;
	char buf[8192];
	ssize_t r;
	while ((r = recv(pair[1], buf, sizeof(buf), MSG_DONTWAIT)) > 0) {
		bytes.append(buf, (size_t)r);
	}
	close(pair[0]);
	close(pair[1]);
	return bytes;
}

inline void write_seed(std::string const& folder, char const* name, std::string const& prefix, std::string const& body)
{
	std::string const path = folder + name;
	if (FILE* const f = fopen(path.c_str(), "wb")) {
		std::string const all = prefix + body;
		fwrite(all.data(), 1, all.size(), f);
		fclose(f);
	}
}

#endif
