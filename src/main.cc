#include <cstdio>
#include <new>

#include "kolmem.h"
#include "kolversion.h"

int main(int, char**)
{
	std::set_new_handler(kol_new_handler);
	printf("Kolvarion %s (r%d)\n", KOL_VERSION_TEXT, KOL_REVISION);
	return 0;
}
