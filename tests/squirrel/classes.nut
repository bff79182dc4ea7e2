// Classes, inheritance, base, statics, attributes and instances.
class Shape </ kind = "abstract" /> {
	name = "shape";
	static count = 0;
	constructor(n) { name = n; }
	function describe() { return name + " with area " + area(); }
	function area() { return 0; }
}

class Rect extends Shape {
	w = 0; h = 0;
	constructor(w_, h_) { base.constructor("rect"); w = w_; h = h_; }
	function area() { return w * h; }
}

class Square extends Rect {
	constructor(s) { base.constructor(s, s); name = "square"; }
	function describe() { return "[" + base.describe() + "]"; }
}

local r = Rect(2, 3), s = Square(4);
print(r.describe() + "\n");
print(s.describe() + "\n");
print((s instanceof Square) + " " + (s instanceof Shape) + " " + (r instanceof Square) + " " + (1 instanceof Shape) + "\n");
print((s.getclass() == Square) + " " + (Square.getbase() == Rect) + " " + (Shape.getbase() == null) + "\n");
print(Shape.count + " " + s.count + "\n");
print(typeof Shape + " " + typeof s + "\n");

// Members are shared defaults, not copied per instance.
class Holder { list = [1, 2]; }
local h1 = Holder(), h2 = Holder();
h1.list.append(3);
print(h2.list.len() + "\n");

// Methods can be added after declaration, fields only before instances exist.
function Square::extra() { return "extra " + name; }
print(s.extra() + "\n");
class Late { a = 1; }
Late.b <- 2;
local l = Late();
print(l.a + l.b + "\n");
try { Late.c <- 3; } catch (e) { print("late field refused\n"); }

// Attributes
print(Shape.getattributes(null).kind + "\n");
class WithAttrs {
	</ doc = "the x" /> x = 1;
	</ doc = "a method", pure = true /> function f() { return 1; }
}
print(WithAttrs.getattributes("x").doc + " " + WithAttrs.getattributes("f").pure + "\n");
WithAttrs.setattributes("x", { doc = "new" });
print(WithAttrs.getattributes("x").doc + "\n");

// Iterating a class gives its members.
local names = [];
foreach (k, v in WithAttrs) names.append(k);
names.sort();
foreach (n in names) print(n + " ");
print("\n");

// Instances without constructor, and instance() which skips it.
class Plain { v = 7; }
print(Plain().v + " " + Rect.instance().w + "\n");
print(typeof Plain(1, 2) + "\n"); // without a constructor the arguments are ignored

// Setting an unknown member of an instance fails; instances do not take new slots.
try { r.nosuch = 1; } catch (e) { print(e + "\n"); }
try { r.nosuch <- 1; } catch (e) { print("no new slot in instances\n"); }
print(("w" in r) + " " + ("q" in r) + " " + r.rawin("h") + "\n");

// Class-level metamethods: _inherited and _newmember.
class Base2 {
	function _inherited(attr) { ::print("inherited by a class, attribute " + attr.tag + "\n"); }
}
class Derived2 extends Base2 </ tag = "t" /> {}
class Recorder {
	static log = [];
	function _newmember(key, value, attrs, isstatic) {
		log.append(key);
		rawnewmember(key, value, attrs, isstatic);
	}
}
class Recorded extends Recorder { a = 1; function m() { return 2; } }
print(Recorder.log.len() + " " + Recorded().m() + "\n");

// Classes in nested tables.
Space <- { Inner = {} };
class Space.Inner.Thing { function hi() { return "hi"; } }
print(Space.Inner.Thing().hi() + "\n");
