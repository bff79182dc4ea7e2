// The memory scripts use, counted against a limit the host may set: the
// interpreter's objects, strings, tables and arrays come from here while a
// machine runs script code, and an allocation past the limit fails with
// std::bad_alloc, which the machine turns into a catchable "out of memory".
#ifndef SQ_MEMORY_H
#define SQ_MEMORY_H

#include <cstddef>
#include <cstdint>
#include <new>

// What one shared state's scripts hold; limit 0 means no limit.
struct sq_memory_budget_t {
	int64_t used = 0;
	int64_t limit = 0;
};

// Allocations charge the budget of the machine that runs script code now
// (none outside it); each block remembers the budget it charged, so it is
// refunded to the right one whoever frees it.
void* sq_mem_alloc(size_t size);
void sq_mem_free(void* p);

// Makes a budget the one charged while it lives, and restores the one before.
class sq_budget_scope_t {
public:
	explicit sq_budget_scope_t(sq_memory_budget_t* b);
	~sq_budget_scope_t();
	sq_budget_scope_t(const sq_budget_scope_t&) = delete;
	sq_budget_scope_t& operator=(const sq_budget_scope_t&) = delete;

private:
	sq_memory_budget_t* saved;
};

// The standard containers' allocator over sq_mem_alloc.
template <class T> struct sq_allocator_t {
	typedef T value_type;
	sq_allocator_t() = default;
	template <class U> sq_allocator_t(const sq_allocator_t<U>&) {}
	T* allocate(size_t n)
	{
		if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
		return static_cast<T*>(sq_mem_alloc(n * sizeof(T)));
	}
	void deallocate(T* p, size_t) { sq_mem_free(p); }
	template <class U> bool operator==(const sq_allocator_t<U>&) const { return true; }
	template <class U> bool operator!=(const sq_allocator_t<U>&) const { return false; }
};

#endif
