#include "kolgraph16_sink.h"

display_sink_t* display_sink = nullptr;
