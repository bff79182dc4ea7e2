// Generators: suspended by yield, resumed by resume or foreach.
function geny(n) {
	for (local i = 1; i <= n; i += 1) yield i;
	return null;
}
local g = geny(3);
print(g.getstatus() + "\n");
local x;
while (x = resume g) print(x + " ");
print(g.getstatus() + "\n");
try { resume g; } catch (e) { print(e + "\n"); }

// foreach ignores the returned value; the index counts iterations.
function fib_gen() {
	local a = 0, b = 1;
	while (true) { yield a; local t = a + b; a = b; b = t; }
}
local f = fib_gen();
local out = [];
foreach (i, v in f) { if (i >= 10) break; out.append(v); }
foreach (v in out) print(v + " ");
print("\n");

// Generators keep their locals and this between resumes.
local obj = {
	base_value = 100,
	gen = function(step) { local acc = base_value; while (true) { acc += step; yield acc; } }
};
local og = obj.gen(5);
print(resume og + " " + resume og + " " + resume og + "\n");

// try/catch inside a generator survives a yield.
function guarded() {
	try {
		yield "before";
		throw "inside";
	} catch (e) {
		yield "caught " + e;
	}
	yield "after";
}
foreach (v in guarded()) print(v + "; ");
print("\n");

// An error in a generator kills it and reaches the resumer.
function failing() { yield 1; throw "gen failed"; }
local fg = failing();
resume fg;
try { resume fg; } catch (e) { print(e + " " + fg.getstatus() + "\n"); }

// Nested generators and varargs.
function each(...) { foreach (v in vargv) yield v; }
function doubled(gen) { foreach (v in gen) yield v * 2; }
foreach (v in doubled(each(1, 2, 3))) print(v + " ");
print("\n");
print(typeof geny(1) + "\n");

// Closures made inside a generator share its locals across yields, and keep them after it dies.
function counter_gen() {
	local n = 0;
	local get = function() { return n; };
	local bump = function() { n += 100; };
	while (true) { n++; yield [get, bump]; }
}
local g = counter_gen();
local fs = resume g;
print(fs[0]() + "\n");
fs[1]();
print(fs[0]() + "\n");
local fs2 = resume g;
print(fs2[0]() + " " + fs[0]() + "\n");
g = null;
print(fs[0]() + "\n");
fs[1]();
print(fs2[0]() + "\n");

// A generator freed as part of a cycle leaves its captured locals to the closures.
local keep;
function gen() {
	local data = { v = "alive" };
	keep = function() { return data.v; };
	local self_ref = null;
	yield 1;
}
local g = gen();
resume g;
// make the generator part of a cycle, then drop it
local holder = { g = g };
holder.me <- holder;
g = null; holder = null;
print(collectgarbage() > 0);
print(" " + keep() + "\n");
