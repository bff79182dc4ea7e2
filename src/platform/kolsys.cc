#include "kolsys.h"

#include <chrono>
#include <thread>

namespace {
std::chrono::steady_clock::time_point const start_time = std::chrono::steady_clock::now();
}

uint32 dr_time()
{
	auto const elapsed = std::chrono::steady_clock::now() - start_time;
	return (uint32)std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

void dr_sleep(uint32 milliseconds)
{
	std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
