#ifndef TPL_TYPE_NAME_H
#define TPL_TYPE_NAME_H

#include <typeinfo>

// The readable (demangled) name of a type, for the fatal texts of the
// containers. The text lives in a shared area until the next call.
char const* demangled_type_name(std::type_info const& type);

template<class T> char const* type_name_of()
{
	return demangled_type_name(typeid(T));
}

#endif
