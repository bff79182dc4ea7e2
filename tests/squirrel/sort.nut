// sort: the default order, compare functions, and stability.
local nums = [5, 3, 9, 1, 5, 7, 2, 8];
nums.sort();
foreach (v in nums) print(v + " ");
print("\n");
nums.sort(@(a, b) b <=> a);
foreach (v in nums) print(v + " ");
print("\n");

local words = ["pear", "apple", "fig", "banana", "kiwi"];
words.sort();
foreach (w in words) print(w + " ");
print("\n");
words.sort(@(a, b) a.len() <=> b.len());
foreach (w in words) print(w + " ");
print("\n");

// Equal keys keep their order: sort by score only.
local people = [
	{ name = "ann", score = 3 }, { name = "bob", score = 1 }, { name = "cid", score = 3 },
	{ name = "dee", score = 2 }, { name = "eve", score = 1 }, { name = "fay", score = 3 },
	{ name = "gus", score = 2 }, { name = "hal", score = 1 },
];
people.sort(function(a, b) {
	if (a.score > b.score) return 1;
	else if (a.score < b.score) return -1;
	return 0;
});
foreach (p in people) print(p.name + p.score + " ");
print("\n");

// Mixed integers and floats compare as numbers.
local mixed = [2.5, 1, 3, 0.5, 2];
mixed.sort();
foreach (v in mixed) print(v + " ");
print("\n");

// Instances sort through _cmp.
class Item {
	w = 0;
	constructor(x) { w = x; }
	function _cmp(o) { return w <=> o.w; }
}
local items = [Item(3), Item(1), Item(2)];
items.sort();
foreach (it in items) print(it.w + " ");
print("\n");

// A failing compare leaves the array as it was.
local keep = [3, 1, 2];
try { keep.sort(@(a, b) a < b ? "bad" : 0); } catch (e) { print(e + "\n"); }
foreach (v in keep) print(v + " ");
print("\n");
try { [1, "a"].sort(); } catch (e) { print(e + "\n"); }
[].sort();
print("empty sorted\n");
