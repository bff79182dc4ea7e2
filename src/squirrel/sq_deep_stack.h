// Runs a piece of deeply recursive work (the compiler's descent through
// nested source) on a stack of its own, so that the nesting a script may
// use does not depend on the stack the host happens to run on.
#ifndef SQ_DEEP_STACK_H
#define SQ_DEEP_STACK_H

#include <cstddef>

// The stack the work gets; only the pages it touches take memory.
#define SQ_DEEP_STACK_SIZE (size_t(256) << 20)

// The lowest address the running work may let its stack reach before it
// must give up, leaving room for what the give-up itself needs.
const char* sq_deep_stack_limit();

// Calls fn(ctx) on a stack of SQ_DEEP_STACK_SIZE bytes and returns when it
// has finished; the caller waits meanwhile, so nothing runs alongside it.
// Exceptions fn lets out are carried over to the caller. Where no such
// stack can be had, fn runs on the caller's own stack.
void sq_run_on_deep_stack(void (*fn)(void*), void* ctx);

#endif
