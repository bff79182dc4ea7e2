// Default delegates of strings, arrays, tables and numbers.
local s = "Hello, World";
print(s.len() + " " + s.slice(7) + " " + s.slice(0, 5) + " " + s.slice(-5) + " " + s.slice(-5, -1) + "\n");
print(s.find("o") + " " + s.find("o", 5) + " " + s.find("xyz") + " " + s.tolower() + " " + s.toupper() + "\n");
print("42".tointeger() + 1 + " " + "ff".tointeger(16) + " " + "3.5".tofloat() * 2 + " " + "17".tofloat() + "\n");
print(s[0] + " " + 65.tochar() + " " + 'a' + " " + 7.tostring() + "x\n");
try { s.slice(5, 2); } catch (e) { print(e + "\n"); }
try { "abc".tointeger(); } catch (e) { print(e + "\n"); }

local a = [1, 2, 3];
a.push(4); a.append(5);
print(a.len() + " " + a.top() + " " + a.pop() + " " + a.len() + "\n");
a.insert(0, 0); a.insert(a.len(), 9);
a.remove(1);
foreach (v in a) print(v + " ");
print("\n");
a.resize(7, "z"); a.resize(8);
print(a.len() + " " + a[6] + " " + a[7] + "\n");
a.reverse();
print(a[0] + " " + a[1] + " " + a[7] + "\n");
local b = [5, 6, 7, 8, 9];
print(b.slice(1, 3).len() + " " + b.slice(-2)[0] + " " + b.find(7) + " " + b.find(100) + "\n");
print(b.filter(@(i, v) v % 2 == 1).len() + " " + b.map(@(v) v * 10)[4] + " " + b.reduce(@(p, c) p + c) + "\n");
b.apply(@(v) -v);
print(b[0] + " " + [].reduce(@(p, c) p + c) + " " + [3].reduce(@(p, c) p + c) + "\n");
b.extend([1, 2]);
print(b.len() + "\n");
b.clear();
print(b.len() + "\n");
local arr = array(3, "x");
print(arr.len() + arr[2] + " " + array(2)[1] + "\n");
try { [].pop(); } catch (e) { print(e + "\n"); }
try { [1].insert(5, 0); } catch (e) { print(e + "\n"); }

local t = { a = 1, b = 2 };
print(t.len() + " " + t.rawget("a") + " " + t.rawin("b") + " " + t.rawin("c") + "\n");
t.rawset("c", 3);
print(t.rawdelete("a") + " " + t.rawdelete("zz") + " " + t.len() + "\n");
local d = { inherited = "yes" };
t.setdelegate(d);
print(t.inherited + " " + t.rawin("inherited") + " " + ("inherited" in t) + "\n");
try { t.rawget("inherited"); } catch (e) { print(e + "\n"); }
t.clear();
print(t.len() + "\n");

// Deleting slots, delete returns the value.
local u = { one = 1, two = 2 };
print((delete u.one) + " " + u.len() + "\n");
try { delete u.nope; } catch (e) { print(e + "\n"); }

// Numbers and bools
print(3.7.tointeger() + " " + (-3.7).tointeger() + " " + 2.tofloat() + " " + true.tointeger() + " " + false.tofloat() + " " + true.tostring() + "\n");

// Order of table iteration is insertion order.
local ordered = {};
foreach (k in ["z", "y", "x", "w"]) ordered[k] <- k.toupper();
foreach (k, v in ordered) print(k + v + " ");
print("\n");

// Strings iterate as character codes; tables compare by identity.
foreach (i, c in "ab") print(i + ":" + c + " ");
print(({} == {}) + " " + (t == t) + " " + ("a" + "b" == "ab") + "\n");

// typeof of every kind
print(typeof null + " " + typeof 1.0 + " " + typeof true + " " + typeof "" + " " + typeof print + " " + typeof (function(){}) + "\n");
// Equality of numbers across types, and len() of a non-container fails.
print((1 == 1.0) + " " + (0.5 == 0.5) + " " + (null == false) + "\n");

// 0.0 and -0.0 are the same table key.
local t = {}; t[0.0] <- "zero"; t[-0.0] <- "negzero"; print(t.len() + " " + t[0.0] + "\n");
