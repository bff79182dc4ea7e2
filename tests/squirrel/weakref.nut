// Weak references do not keep their object alive.
local t = {};
local a = ["first", "second", "third"];
t.thearray <- a.weakref();
// Containers hand out the object the weak reference points at.
print(t.thearray[0] + " " + typeof t.thearray + "\n");
a = 123;
// The array is gone, so the slot reads null.
print(typeof t.thearray + "\n");

// Held in a local, a weak reference is a value of its own.
local obj = { v = 1 };
local w = obj.weakref();
print(typeof w + " " + typeof w.ref() + " " + w.ref().v + "\n");
obj = null;
print(w.ref() + "\n");

// Scalars are their own weak reference.
print(typeof 5.weakref() + " " + 5.weakref() + " " + typeof true.weakref() + "\n");

// Instances and arrays in arrays.
class Node { name = ""; constructor(n) { name = n; } }
local n1 = Node("one");
local list = [n1.weakref(), Node("temp").weakref()];
print(list[0].name + " " + list[1] + "\n");
n1 = null;
print(list[0] + "\n");

// An object in a cycle dies when the collector runs; its weak reference clears.
local ring = {};
ring.self <- ring;
local wr = ring.weakref();
ring = null;
print((wr.ref() != null) + "\n");
collectgarbage();
print(wr.ref() + "\n");

// bindenv holds its environment weakly.
local env = { who = "env" };
local f = (function() { return this == null ? "gone" : who; }).bindenv(env);
print(f() + "\n");
env = null;
print(f() + "\n");
