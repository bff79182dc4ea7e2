// Hostile scripts get errors, not crashes.
// Endless script recursion runs out of stack.
function f(n) { return 1 + f(n + 1); }
try { f(0); } catch (e) { print(e + "\n"); }

// Endless recursion through metamethods and native callbacks.
local t = {}.setdelegate({ _get = function(k) { return this[k + "x"]; } });
try { t.a; } catch (e) { print(e + "\n"); }
local cls = class { function _tostring() { return "" + this; } };
try { print("" + cls()); } catch (e) { print(e + "\n"); }
function g(a = 0, b = 0) { return [1].map(g); }
try { g(); } catch (e) { print(e + "\n"); }

// Source nested too deeply for the compiler.
local src = "return ";
for (local i = 0; i < 20000; i++) src += "(";
src += "1";
for (local i = 0; i < 20000; i++) src += ")";
try { compilestring(src, "nested"); } catch (e) { print(e + "\n"); }

// A long chain is freed without deep recursion.
local head = null;
for (local i = 0; i < 200000; i++) head = { next = head };
head = null;
print("chain freed\n");

// A tail call that drops the last reference to the running closure.
function one() { return 1; }
print(compilestring("return one();")() + " " + compilestring("return (@() 7)();")() + "\n");

// Endless recursion through threads, each call nested on the C stack.
function spawn(n) { return newthread(spawn).call(n + 1); }
try { spawn(0); } catch (e) { print(e + "\n"); }

// Every way of growing an array, a table or a string stops at its limit.
local full = array(4194300);
try { while (true) full.append(0); } catch (e) { print(e + " at " + full.len() + "\n"); }
foreach (grow in [@(a) a.push(0), @(a) a.insert(0, 0), @(a) a.extend([0])]) {
	try { grow(full); } catch (e) { print(e + "\n"); }
}
full = null;
local slots = {}, n = 0;
try { while (true) slots[n++] <- 0; } catch (e) { print(e + " at " + slots.len() + "\n"); }
try { slots.rawset("x", 0); } catch (e) { print(e + "\n"); }
slots = null;
local text = "x";
try { while (true) text += text; } catch (e) { print(e + " at " + text.len() + "\n"); }
text = null;

// Huge sizes are refused.
try { array(-1); } catch (e) { print(e + "\n"); }
try { array(1000000000); } catch (e) { print(e + "\n"); }
try { [].resize(-5); } catch (e) { print(e + "\n"); }

// Doubling an array by extending it with itself stops at the array limit.
local big = array(1 << 20);
try { for (local i = 0; i < 40; i++) big.extend(big); } catch (e) { print(e + " at " + big.len() + "\n"); }
big = null;

// A _tostring returning an object gets the object's plain form, not an endless conversion.
local selfish = class { function _tostring() { return this; } };
print(("" + selfish()).slice(0, 10) + "|\n");
print(selfish().tostring().slice(0, 10) + "|\n");
local tabled = class { function _tostring() { return {}.setdelegate({ _tostring = @() "inner" }); } };
print(("" + tabled()).slice(0, 7) + "|\n");
local numbered = class { function _tostring() { return 5; } };
print("" + numbered() + "\n");

// Finding a long, nearly matching needle takes linear time, not length times length.
local hay = "a"; for (local i = 0; i < 20; i++) hay += hay;
local needle = hay.slice(0, 1 << 19) + "b";
print(hay.find(needle) + " " + (hay + needle).find(needle) + " " + hay.find("aab") + " " + "abcabd".find("abd", 1) + "\n");

// Chains of threads, each woken up (or woken with an error) from the one
// before, nest on the C stack like calls: an error, not a crash.
local N = 20000;
foreach (how in ["wakeup", "wakeupthrow"]) {
	local threads = [];
	local body = function(i) {
		try { suspend(i); } catch (e) {}
		if (i + 1 < N) {
			threads[i + 1].call(i + 1);
			return how == "wakeup" ? threads[i + 1].wakeup(i + 1) : threads[i + 1].wakeupthrow("up", true);
		}
		return i;
	};
	for (local i = 0; i < N; i++) threads.append(newthread(body));
	threads[0].call(0);
	try { threads[0].wakeup(0); } catch (e) { print(how + ": " + e + "\n"); }
	print(threads[0].getstatus() + "\n");
	threads = null;
}

// A native method called with another class's instance as this is refused.
local other = class { x = 1 };
try { regexp.constructor.call(other(), "a+"); } catch (e) { print(e + "\n"); }
try { regexp.match.call(other(), "a"); } catch (e) { print(e + "\n"); }
print(regexp("b+").match("bb") + "\n");
