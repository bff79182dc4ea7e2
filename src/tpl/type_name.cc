#include "type_name.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>

char const* demangled_type_name(std::type_info const& type)
{
	// Only the fatal path asks, so one shared area is enough.
	static char name[512];
	int status = 0;
	char* const demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
	snprintf(name, sizeof(name), "%s", status == 0 && demangled ? demangled : type.name());
	free(demangled);
	return name;
}
