// The texts of errors scripts meet, one case a line.
function show(f) { try { print(f() + "\n"); } catch (e) { print(e + "\n"); } }

// Comparisons name numbers and strings by value (floats as %.14g, each
// operand cut at 50 characters), anything else by its type.
local long = "a very long string that goes on and on and on past fifty characters";
foreach (p in [[1, "a"], [true, 2], [{}, 1], [1.5, []], [3.14159265, "x"], [long, 1], [print, class {}], [null, 3]]) {
	show(@() p[0] < p[1]);
}

// instanceof names the class side first.
show(@() 1 instanceof 2);
show(@() {} instanceof []);

// Arrays and slices.
local a = [1, 2, 3];
foreach (f in [@() a.insert(5, 0), @() a.insert(-1, 0), @() a.remove(7), @() a.slice(2, 1), @() a.slice(0, 9),
	@() a.slice(5), @() a.slice(-2).len(), @() "abc".slice(2, 1), @() "abc".slice(0, 9), @() "abc".slice(-1)]) {
	show(f);
}

// Slots.
class C { x = 1 }
show(function() { delete C.x; });
show(function() { local t = {}; t.rawset(null, 1); });
show(function() { local t = {}; t[null] <- 1; });

// Suspending where a native or a metamethod stands between.
show(@() [1].map(@(x) suspend(x)));
local t = {}.setdelegate({ _get = function(k) { suspend(1); } });
show(@() t.foo);

// Conversions and types.
foreach (b in [0, 10, 16, 2, 36, 1, 37, -1]) show(@() "12".tointeger(b));
show(@() "0x1f".tointeger(0));
show(@() typeof regexp("a"));

// _newmember hears the members a class body declares, not slots added later.
class Watched { function _newmember(i, v, a, s) { print("newmember " + i + "\n"); } }
class Derived extends Watched { x = 1; function f() {} }
Derived.y <- 2;
Watched.z <- 3;
print(("y" in Derived) + " " + ("x" in Derived) + "\n");
