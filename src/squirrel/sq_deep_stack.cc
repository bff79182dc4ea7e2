#include "sq_deep_stack.h"

#include <exception>
#include <pthread.h>

namespace {

// Room kept below the limit for the error path and the frames of one level.
const size_t safety_margin = size_t(1) << 20;

thread_local const char* stack_limit = nullptr;

struct job_t {
	void (*fn)(void*);
	void* ctx;
	std::exception_ptr error;
};

// The limit of the stack the calling thread runs on, from what the system
// says of it; null when it cannot tell.
const char* own_stack_limit()
{
	pthread_attr_t attr;
	if (pthread_getattr_np(pthread_self(), &attr) != 0) return nullptr;
	void* low = nullptr;
	size_t size = 0;
	const int r = pthread_attr_getstack(&attr, &low, &size);
	pthread_attr_destroy(&attr);
	if (r != 0 || size <= 2 * safety_margin) return nullptr;
	return static_cast<const char*>(low) + safety_margin;
}

void* run_job(void* p)
{
	job_t* job = static_cast<job_t*>(p);
	stack_limit = own_stack_limit();
	try {
		job->fn(job->ctx);
	}
	catch (...) {
		job->error = std::current_exception();
	}
	return nullptr;
}

} // namespace

const char* sq_deep_stack_limit()
{
	if (!stack_limit) stack_limit = own_stack_limit();
	return stack_limit;
}

void sq_run_on_deep_stack(void (*fn)(void*), void* ctx)
{
	job_t job{fn, ctx, nullptr};
	pthread_attr_t attr;
	pthread_t thread;
	bool started = false;
	if (pthread_attr_init(&attr) == 0) {
		started = pthread_attr_setstacksize(&attr, SQ_DEEP_STACK_SIZE) == 0 &&
			pthread_create(&thread, &attr, run_job, &job) == 0;
		pthread_attr_destroy(&attr);
	}
	if (!started) {
		fn(ctx);
		return;
	}
	pthread_join(thread, nullptr);
	if (job.error) std::rethrow_exception(job.error);
}
