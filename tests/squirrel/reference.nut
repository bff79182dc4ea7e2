// Behaviour that scripts written for the reference interpreter rely on.
function show(f) { try { print(f() + "\n"); } catch (e) { print("error: " + e + "\n"); } }

// format truncates a float given to an integer conversion
show(@() format("%d %i %x %X %o %c|", 7.9, -7.9, 255.5, 255.5, 8.9, 65.2));
// escape writes control characters as hexadecimal codes
show(@() escape("a\tb\nc\"d\\"));

// null orders below everything; other mixed comparisons fail naming both values
show(@() (1 <=> null) + " " + (null < 0) + " " + ("a" > null) + " " + (null <=> null) + " " + (null >= null));
local mixed = [3, null, 1];
mixed.sort();
show(@() mixed[0] + " " + mixed[1] + " " + mixed[2]);
show(@() 1 < "a");
show(@() "b" <=> 2.5);

// the new slot operator on an instance calls the class's _newslot
class Slotted {
	function _newslot(k, v) { print("_newslot " + k + " = " + v + "\n"); }
}
Slotted().k <- 3;
show(@() ::Slotted().q <- 4);

// classes
class Base { x = 1; function f() { return "f"; } }
class Derived extends Base { }
show(function() { Base.x = 2; });
show(function() { Base.g <- @() "added before any instance"; return Base.g(); });
local d = Derived(7, 8); // no constructor: the arguments are ignored
show(@() d.x + " " + d.f());
show(function() { Base.y <- 5; });
show(function() { Base.x <- 5; });
show(function() { Derived.z <- 5; });
show(function() { Base.h <- @() "h"; return "method added after an instance"; });
show(@() Base().h());
show(@() 1 instanceof Base());
show(@() (d instanceof Base) + " " + (1 instanceof Base));

// in looks at the table's own slots only
local child = { a = 1 }.setdelegate({ b = 2 });
show(@() ("a" in child) + " " + ("b" in child) + " " + child.b);

// a closure keeps the root table that was current when it was made
x <- "old root";
function read_root() { return ::x; }
function read_var() { return x; }
local other = { x = "new root" };
local old_root = setroottable(other);
local made_later = compilestring("return ::x;");
setroottable(old_root);
show(@() read_root() + ", " + read_var() + ", " + made_later());

// the parameters of a function begin with this
function two(a, b) {}
function some(a, ...) {}
show(@() two.getinfos().parameters.reduce(@(s, p) s + " " + p));
show(@() some.getinfos().parameters.reduce(@(s, p) s + " " + p));

// error texts
show(@() [].top());
show(@() format("%d %d", 1));
show(@() regexp("(abc"));
show(@() [1].insert(5, 0));
show(@() [1].remove(1));
show(@() [1, 2].slice(1, 3));
show(@() "ab".slice(0, 3));
show(@() {}.rawget("missing"));
local t = { x = 1 };
show(function() { t.x.y <- 2; });
show(@() compilestring("local base = 2;", "columns"));
