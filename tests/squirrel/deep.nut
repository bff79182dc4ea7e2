// Depths a script may reach without running out of C stack.
function repeat(s, k) { local r = "", p = s; while (k > 0) { if (k & 1) r += p; p += p; k = k >> 1; } return r; }

// Source nesting: parentheses, blocks and long else-if chains compile.
local n = 5000;
print(compilestring("return " + repeat("(", n) + "7" + repeat(")", n), "parens")() + "\n");
print(compilestring("local x = 0; " + repeat("{", n) + "x = 8;" + repeat("}", n) + " return x;", "blocks")() + "\n");
foreach (branches in [200, 1000]) {
	local src = "local x = " + (branches - 1) + "; if (x == 0) return 0;";
	for (local i = 1; i < branches; i++) src += " else if (x == " + i + ") return " + i + ";";
	print(compilestring(src + " else return -1;", "elseif")() + "\n");
}

// A chain of 100000 generators, each resuming the next.
function chain(k) { if (k == 0) { yield 0; return; } local g = chain(k - 1); yield 1 + resume g; }
print(resume chain(100000) + "\n");

// A thread suspends inside a generator it resumed, and is woken there.
function inner() { local x = suspend("suspended inside"); yield x * 2; }
local th = newthread(function() { local g = inner(); return resume g; });
print(th.call() + "\n");
print(th.wakeup(21) + "\n");

// An error in a resumed generator reaches the resumer and ends the generator.
function failing() { yield 1; throw "boom"; }
local f = failing();
resume f;
try { resume f; } catch (e) { print("caught " + e + ", " + f.getstatus() + "\n"); }
