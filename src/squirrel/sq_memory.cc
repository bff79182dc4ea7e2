#include "sq_memory.h"

#include <cstdlib>

namespace {

thread_local sq_memory_budget_t* current_budget = nullptr;

// Ahead of each block: the budget it charged and its size; 16 bytes, so the
// block keeps the alignment malloc gives.
struct header_t {
	sq_memory_budget_t* budget;
	size_t size;
};
static_assert(sizeof(header_t) == 16, "the block header keeps blocks 16-byte aligned");

} // namespace

void* sq_mem_alloc(size_t size)
{
	sq_memory_budget_t* b = current_budget;
	if (size > SIZE_MAX - sizeof(header_t)) throw std::bad_alloc();
	if (b && b->limit > 0 && b->used + int64_t(size) > b->limit) throw std::bad_alloc();
	header_t* h = static_cast<header_t*>(malloc(sizeof(header_t) + size));
	if (!h) throw std::bad_alloc();
	h->budget = b;
	h->size = size;
	if (b) b->used += int64_t(size);
	return h + 1;
}

void sq_mem_free(void* p)
{
	if (!p) return;
	header_t* h = static_cast<header_t*>(p) - 1;
	if (h->budget) h->budget->used -= int64_t(h->size);
	free(h);
}

sq_budget_scope_t::sq_budget_scope_t(sq_memory_budget_t* b) : saved(current_budget) { current_budget = b; }
sq_budget_scope_t::~sq_budget_scope_t() { current_budget = saved; }
