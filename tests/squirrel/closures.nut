// Closures share the outer variables they capture, by reference.
local function counter() {
	local n = 0;
	return { inc = function() { n++; return n; }, get = function() { return n; } };
}
local c1 = counter(), c2 = counter();
c1.inc(); c1.inc(); c2.inc();
print(c1.get() + " " + c2.get() + "\n");

// A closure sees later writes of the enclosing function.
local x = 1;
local function readx() { return x; }
x = 5;
print(readx() + "\n");

// Each loop iteration captures its own local.
local fs = [];
for (local i = 0; i < 3; i++) {
	local j = i * 10;
	fs.append(function() { return j; });
}
foreach (f in fs) print(f() + " ");
print("\n");

// Nested functions reach outers two levels up.
local function outer() {
	local a = "a";
	return function() { return function() { return a + "!"; }; };
}
print(outer()()() + "\n");

// Local functions can recurse through their own name.
local function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); }
print(fact(10) + "\n");

// Default parameters and varargs.
function defaults(a, b = 2, c = "c") { return a + "," + b + "," + c; }
print(defaults(1) + " " + defaults(1, 5) + " " + defaults(1, 5, 6) + "\n");
function va(first, ...) {
	local s = first + ":" + vargv.len();
	foreach (v in vargv) s += " " + v;
	return s;
}
print(va("x") + " / " + va("y", 1, 2, 3) + "\n");

// Lambdas.
local add = @(a, b) a + b;
print(add(3, 4) + "\n");
print([1, 2, 3].map(@(v) v * v).reduce(@(p, c) p + c) + "\n");

// this is the object the function was fetched from; bindenv fixes it.
local obj = { name = "obj", who = function() { return name; } };
local other = { name = "other" };
print(obj.who() + " " + obj.who.bindenv(other)() + " " + obj.who.call(other) + "\n");

// Tail recursion runs in constant stack.
function loopy(n, acc) { if (n == 0) return acc; return loopy(n - 1, acc + 1); }
print(loopy(100000, 0) + "\n");

// Wrong argument counts.
try { defaults(); } catch (e) { print(e + "\n"); }
try { readx(1, 2); } catch (e) { print(e + "\n"); }

// getinfos
local inf = defaults.getinfos();
print(inf.name + " " + inf.parameters.len() + " " + inf.defparams.len() + " " + inf.native + "\n");

// Free variable written through an outer.
local total = 0;
[1, 2, 3, 4].apply(function(v) { total += v; return v; });
print(total + "\n");

// Comma operator and compound assignment.
local k;
local r = (k = 1, k + 2);
print(r + "\n");
