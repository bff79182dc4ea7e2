// Reference counting frees acyclic data at once; collectgarbage() frees
// what only cycles keep alive and returns how many objects it freed.
print(collectgarbage() + "\n");

local t = {};
t.me <- t;
t = null;
print(collectgarbage() + "\n");

local a = {}, b = {};
a.other <- b;
b.other <- a;
a = null;
b = null;
print(collectgarbage() + "\n");

local arr = [];
arr.append(arr);
arr = null;
print(collectgarbage() + "\n");

// A closure that refers to itself through its outer variable.
function make() {
	local function f() { return f; }
	return 0;
}
make();
print(collectgarbage() + "\n");

// Reachable cycles stay.
::keep <- { name = "kept" };
::keep.self <- ::keep;
print(collectgarbage() + " " + ::keep.self.name + "\n");

// An instance in a cycle with a table; the class survives.
class Owner { items = null; constructor() { items = { owner = this }; } }
local o = Owner();
o = null;
print(collectgarbage() + " " + typeof Owner + "\n");

// A long chain is freed by reference counting alone.
local head = null;
for (local i = 0; i < 1000; i++) head = { next = head };
head = null;
print(collectgarbage() + "\n");

// Many cycles at once.
for (local i = 0; i < 100; i++) { local x = {}; x.x <- x; }
print(collectgarbage() + "\n");
