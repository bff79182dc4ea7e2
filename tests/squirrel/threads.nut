// Cooperative threads: suspend() hands a value to the waker and back.
function coroutine_test(a, b) {
	::print(a + " " + b + "\n");
	local ret = ::suspend("suspend 1");
	::print("the coroutine says " + ret + "\n");
	ret = ::suspend("suspend 2");
	::print("the coroutine says " + ret + "\n");
	ret = ::suspend("suspend 3");
	::print("the coroutine says " + ret + "\n");
	return "I'm done";
}
local coro = ::newthread(coroutine_test);
print(coro.getstatus() + "\n");
local susparam = coro.call("test", "coroutine");
local i = 1;
do {
	::print("suspend passed (" + susparam + ")\n");
	susparam = coro.wakeup("ciao " + i);
	++i;
} while (coro.getstatus() == "suspended");
::print("return passed (" + susparam + ")\n");
print(coro.getstatus() + "\n");

// Suspending through nested script calls, with tail calls.
function state1() { ::suspend("state1"); return state2(); }
function state2() { ::suspend("state2"); return state3(); }
function state3() { ::suspend("state3"); return state1(); }
local statethread = ::newthread(state1);
local seen = statethread.call();
for (local n = 0; n < 1000; n++) seen = statethread.wakeup();
print(seen + "\n");

// An error inside a thread reaches the caller of wakeup.
local failing = ::newthread(function() { ::suspend(1); throw "thread error"; });
failing.call();
try { failing.wakeup(); } catch (e) { print(e + " " + failing.getstatus() + "\n"); }

// Suspending through a native frame is refused.
local through = ::newthread(function() {
	try { [1, 2].sort(function(a, b) { ::suspend(0); return 0; }); }
	catch (e) { return e; }
});
print(through.call() + "\n");

// wakeupthrow raises the error where the thread suspended.
local catcher = ::newthread(function() {
	try { ::suspend("waiting"); return "not thrown"; }
	catch (e) { ::suspend("caught " + e); }
	return "finished";
});
print(catcher.call() + "\n");
print(catcher.wakeupthrow("boom") + "\n");
print(catcher.wakeup() + " " + catcher.getstatus() + "\n");
local uncaught = ::newthread(function() { ::suspend(0); });
uncaught.call();
print(uncaught.wakeupthrow("ignored", false) + " " + uncaught.getstatus() + "\n");
