// Control flow: switch with fall-through, loops, break and continue.
function classify(v) {
	local r = "";
	switch (v) {
		case 1:
			r += "one ";
		case 2:
			r += "one-or-two ";
			break;
		case "s":
			r += "string ";
			break;
		case 3.5:
			r = "float";
			break;
		default:
			r += "other";
	}
	return r;
}
foreach (v in [1, 2, "s", 3.5, null]) print(classify(v) + "|");
print("\n");

// switch without default, nested in a loop with continue.
local hits = 0;
for (local i = 0; i < 6; i++) {
	switch (i % 3) {
		case 0: continue;
		case 1: hits += 10; break;
	}
	hits++;
}
print(hits + "\n");

// while, do-while, for with several expressions
local n = 0;
while (n < 5) n += 2;
print(n + "\n");
local d = 10;
do { d--; } while (d > 20);
print(d + "\n");
local s = 0;
for (local i = 0, j = 10; i < j; i++, j--) s += j - i;
print(s + "\n");
for (;;) { s++; if (s > 31) break; }
print(s + "\n");

// nested loops: break leaves only the inner one
local pairs = 0;
for (local i = 0; i < 4; i++) {
	for (local j = 0; j < 4; j++) {
		if (j > i) break;
		pairs++;
	}
}
print(pairs + "\n");

// if / else chains and the conditional operator
function grade(x) {
	if (x >= 90) return "A";
	else if (x >= 80) return "B";
	else return x >= 70 ? "C" : "D";
}
print(grade(95) + grade(85) + grade(75) + grade(10) + "\n");

// Logical operators return an operand.
print((null || "default") + " " + (0 && "never") + " " + ("a" && "b") + " " + (!null) + " " + (!1) + "\n");

// Block scoping: an inner local shadows an outer one only inside its block.
local v = "outer";
{
	local v = "inner";
	print(v + " ");
}
print(v + "\n");

// Global functions and variables, :: access.
g_counter <- 0;
function bump() { g_counter++; ::g_counter += 10; return g_counter; }
bump();
print(bump() + "\n");

// Functions declared in tables with the :: syntax.
Util <- {};
function Util::twice(x) { return x * 2; }
print(Util.twice(21) + "\n");

// in and instanceof
local t = { k = 1 };
print(("k" in t) + " " + ("z" in t) + " " + (1 in [0, 1]) + " " + (2 in [0, 1]) + "\n");

// typeof and clone of arrays keep elements shallow.
local inner = [1];
local outer = [inner];
local copy = clone outer;
copy[0].append(2);
copy.append(3);
print(outer.len() + " " + inner.len() + " " + copy.len() + "\n");

// Semicolons are optional at line ends; statements may share a line with ';'.
local p = 1
local q = 2; local r = p + q
print(r + "\n")

// Recursion depth
function depth(k) { return k == 0 ? 0 : 1 + depth(k - 1); }
print(depth(5000) + "\n");

// Strings with escapes and verbatim strings.
print("tab\there \"quoted\" \\ \x41\n");
print(@"verbatim \n ""quotes""" + "\n");

// getstackinfos
function where() { local info = getstackinfos(2); return info.func + " " + info.line; }
function caller() { local r = where(); return r; }
print(caller() + "\n");

// Results of conditional expressions stored into locals and used as loop tests.
local c = true, d = false, x = 0, i = 5;
x = c ? 1 : 2; print(x + " ");
x = d ? 1 : 2; print(x + " ");
x = c && 7; print(x + " ");
x = d && 7; print(x + " ");
x = d || 9; print(x + " ");
if (d && i < 10) print("wrong "); else print("right ");
if (c && i < 10) print("right "); else print("wrong ");
for (local k = 0; d && k < 3; k++) print("never ");
d && i++; print(i + " ");
c && i++; print(i + " ");
local y = 3; y += 4; y *= 2; print(y + " ");
local z = y; z = z - 1; print(z + " " + y + "\n");
// a statement ending in a closing brace needs no separator before the next
local function one() { return 1; } local two = function() { return 2; } local t = {} print(one() + two() + t.len() + "\n");
