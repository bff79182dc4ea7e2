/*
 * Wraps the C heap calls so that failed allocations end in the log's fatal level.
 */
#include "kolmem.h"

#include <cstdlib>

#include "utils/log.h"

void* xmalloc(size_t size)
{
	// malloc(0) may legitimately answer null; one byte keeps null meaning failure.
	void* const block = malloc(size ? size : 1);
	if (!block) {
		program_log->fatal("xmalloc()", "Could not alloc %li bytes.", (long)size);
	}
	return block;
}

void* xmalloc_resize(void* block, size_t size)
{
	// realloc with size 0 may free the block and answer null, which would look like failure.
	void* const resized = realloc(block, size ? size : 1);
	if (!resized) {
		program_log->fatal("realloc()", "Could not alloc %li bytes.", (long)size);
	}
	return resized;
}

void xmalloc_free(void* block)
{
	free(block);
}

void kol_new_handler()
{
	program_log->fatal("kol_new_handler()", "OUT OF MEMORY");
}
