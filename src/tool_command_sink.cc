/*
 * Defines the program-wide observer pointer, already null before any constructor runs.
 */
#include "tool_command_sink.h"

tool_command_sink_t* tool_command_sink = nullptr;
