/*
 * Defines the observer pointer, null at start, and the nesting depth that display_sink_scope_t
 * counts.
 */
#include "kolgraph16_sink.h"

display_sink_t* display_sink = nullptr;
int display_sink_depth = 0;
