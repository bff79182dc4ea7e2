// Exceptions: any value can be thrown; errors cross native frames.
try { throw { code = 42 }; } catch (e) { print("table " + e.code + "\n"); }
try { throw 7; } catch (e) { print("integer " + e + "\n"); }

// Runtime errors are strings in the reference's words.
local cases = [
	function() { local t = {}; return t.nothere; },
	function() { local a = [1]; return a[5]; },
	function() { return 1 / 0; },
	function() { return 1 % 0; },
	function() { return {} + 1; },
	function() { return 1 < "a"; },
	function() { local n = null; n(); },
	function() { local t = {}; t.x = 1; },
	function() { return 1 | 1.5; },
	function() { return undefined_global; },
	function() { local s = "abc"; return s.nomethod(); },
	function() { class C {}; C().m <- 1; },
];
foreach (f in cases) {
	try { f(); print("no error\n"); } catch (e) { print(e + "\n"); }
}

// Thrown from a script callback through a native (sort, map) to script.
try {
	[3, 1, 2].sort(function(a, b) { throw "from compare"; });
} catch (e) { print(e + "\n"); }
try {
	[1, 2].map(function(v) { if (v == 2) throw "from map " + v; return v; });
} catch (e) { print(e + "\n"); }

// Through call/acall, and through a metamethod called by the VM.
function thrower(msg) { throw msg; }
try { thrower.call(this, "via call"); } catch (e) { print(e + "\n"); }
try { thrower.acall([this, "via acall"]); } catch (e) { print(e + "\n"); }
local d = { _get = function(k) { throw "from _get " + k; } };
try { local v = {}.setdelegate(d).key; } catch (e) { print(e + "\n"); }

// Nested try blocks and rethrow.
function nested() {
	try {
		try { throw "inner"; }
		catch (e) { throw e + "+outer"; }
	} catch (e) { return e; }
}
print(nested() + "\n");

// A caught error leaves the locals intact; loops continue after it.
local count = 0;
for (local i = 0; i < 5; i++) {
	try { if (i % 2) throw i; count += 10; } catch (e) { count += e; }
}
print(count + "\n");

// break and continue out of try blocks.
local seen = [];
foreach (v in [1, 2, 3, 4]) {
	try {
		if (v == 2) continue;
		if (v == 4) break;
		seen.append(v);
	} catch (e) {}
}
print(seen.len() + " " + seen[0] + " " + seen[1] + "\n");
try { throw "still trapped"; } catch (e) { print(e + "\n"); }

// Errors deep in a call chain unwind to the nearest try.
function level3() { return [].top(); }
function level2() { return level3(); }
function level1() { try { return level2(); } catch (e) { return "level1 caught: " + e; } }
print(level1() + "\n");

// pcall does not stop the error from propagating as an error.
try { thrower.pcall(this, "pcall error"); } catch (e) { print(e + "\n"); }

// assert
try { assert(1 == 2); } catch (e) { print(e + "\n"); }
assert(true);

// An uncaught error ends the script through the error handler.
function deep() { local x = 1; return x.nothing; }
deep();
print("not reached\n");
