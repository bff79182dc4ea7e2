#include <climits>
#include <cstdlib>
#include <unistd.h>

#include "kolmain.h"

int main(int argc, char** argv)
{
	// The program's own path, absolute, so the program folder can be found
	// whatever folder it is started from.
	static char exe[1024];
	ssize_t const n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
	if (n > 0) {
		exe[n] = 0;
		argv[0] = exe;
	}
	static char absolute[PATH_MAX];
	if (realpath(argv[0], absolute)) {
		argv[0] = absolute;
	}
	return kolmain(argc, argv);
}
