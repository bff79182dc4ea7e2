// Under AddressSanitizer a refused allocation must come back as null, so the
// tests of the heap wrappers see the refusal the program handles.
extern "C" char const* __asan_default_options()
{
	return "allocator_may_return_null=1";
}
