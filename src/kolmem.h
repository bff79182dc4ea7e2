#ifndef KOLMEM_H
#define KOLMEM_H

#include <cstddef>

// Heap calls that never return a null block: running out of memory ends the
// program through the fatal level of the log.
void* xmalloc(size_t size);
void* xmalloc_resize(void* block, size_t size);  // a null block allocates
void xmalloc_free(void* block);                  // a null block is allowed

// Installed by the main routine for failed object and array allocations.
void kol_new_handler();

#endif
