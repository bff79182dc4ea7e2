// Metamethods of classes and of table delegates.

// _get and _set declared on a base class serve the derived class too.
class Store {
	data = null;
	constructor() { data = {}; }
	function _get(key) {
		if (key in data) return data[key];
		throw null; // not found
	}
	function _set(key, val) { data[key] <- val; }
}
class NamedStore extends Store {
	title = "store";
}
local s = NamedStore();
s.colour = "red";
print(s.colour + " " + s.title + "\n");
try { local x = s.missing; } catch (e) { print(e + "\n"); }

// _nexti makes an instance iterable with foreach.
class Range {
	lo = 0; hi = 0;
	constructor(a, b) { lo = a; hi = b; }
	function _nexti(prev) {
		if (prev == null) return lo < hi ? lo : null;
		return prev + 1 < hi ? prev + 1 : null;
	}
	function _get(idx) { return idx * idx; }
}
foreach (i, v in Range(2, 5)) print(i + "->" + v + " ");
print("\n");

// Arithmetic, unary minus, comparison, call, typeof, tostring, cloned.
class Vec {
	x = 0; y = 0;
	constructor(a, b) { x = a; y = b; }
	function _add(o) { return Vec(x + o.x, y + o.y); }
	function _sub(o) { return Vec(x - o.x, y - o.y); }
	function _mul(k) { return Vec(x * k, y * k); }
	function _div(k) { return Vec(x / k, y / k); }
	function _modulo(k) { return Vec(x % k, y % k); }
	function _unm() { return Vec(-x, -y); }
	function _cmp(o) { local a = x * x + y * y, b = o.x * o.x + o.y * o.y; return a < b ? -1 : a > b ? 1 : 0; }
	function _call(self, k) { return x * k; }
	function _typeof() { return "vec"; }
	function _tostring() { return "(" + x + "," + y + ")"; }
	function _cloned(orig) { ::print("cloned " + orig + "\n"); }
}
local a = Vec(1, 2), b = Vec(3, 4);
print((a + b) + " " + (b - a) + " " + (a * 3) + " " + (b / 2) + " " + (b % 2) + " " + (-a) + "\n");
print((a < b) + " " + (a > b) + " " + (a <= a) + " " + (a <=> b) + "\n");
print(a(10) + " " + typeof a + " " + type(a) + "\n");
local c = clone a;
c.x = 9;
print(a + " " + c + "\n");

// Table delegates: _get, _set, _newslot, _delslot, _call, _tostring.
local log = [];
local proto = {
	_get = function(k) { log.append("get " + k); return k.len(); }
	_set = function(k, v) { log.append("set " + k); throw null; }
	_newslot = function(k, v) { log.append("newslot " + k); rawset(k, v * 2); }
	_delslot = function(k) { log.append("delslot " + k); rawdelete(k); }
	_call = function(self, a) { return "called with " + a; }
	_tostring = function() { return "a delegated table"; }
}
local t = {}.setdelegate(proto);
print(t.hello + "\n");
t.fresh <- 21;
print(t.fresh + "\n");
delete t.fresh;
print(("fresh" in t) + "\n");
try { t.nothing = 1; } catch (e) { print(e + "\n"); }
print(t("x") + " " + t + "\n");
foreach (l in log) print(l + "; ");
print("\n");

// Delegation chain for plain lookups.
local parent = { greet = function() { return "hello " + name; } };
local obj = { name = "world" }.setdelegate(parent);
print(obj.greet() + " " + (obj.getdelegate() == parent) + "\n");

// An error inside a metamethod reaches the caller.
class Bad { function _add(o) { throw "no adding"; } }
try { Bad() + 1; } catch (e) { print(e + "\n"); }
