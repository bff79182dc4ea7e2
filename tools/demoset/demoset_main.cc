// Writes the demo object data into a folder: kolvarion_demoset <folder>/
#include <cstdio>
#include <string>

#include "demo_set.h"

int main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s <folder>/\n", argv[0]);
		return 2;
	}
	std::string folder = argv[1];
	if (folder.empty() || folder.back() != '/') {
		folder += '/';
	}
	if (!write_demo_set(folder)) {
		fprintf(stderr, "%s: writing the demo object data into %s failed\n", argv[0], folder.c_str());
		return 1;
	}
	return 0;
}
