// Table slots under patterned keys, deletions and growth.
// Keys that share their low bits (multiples of powers of two) or are
// negative: every one is found, removed and found again.
foreach (step in [1, 3, 4096, 65536, 1 << 17, -7]) {
	local t = {}, n = 20000;
	for (local i = 0; i < n; i++) t[i * step] <- i;
	local ok = t.len() == n;
	for (local i = 0; i < n; i++) ok = ok && t[i * step] == i;
	for (local i = 0; i < n; i += 2) delete t[i * step];
	for (local i = 0; i < n; i++) ok = ok && ((i * step) in t) == (i % 2 == 1);
	for (local i = 0; i < n; i += 2) t[i * step] <- -i;
	for (local i = 0; i < n; i++) ok = ok && t[i * step] == (i % 2 ? i : -i);
	print(step + ": " + ok + " " + t.len() + "\n");
}

// Iteration follows insertion order, after deletions too.
local order = {};
foreach (k in [5, "five", 3.5, 9, "nine"]) order[k] <- 0;
delete order[3.5];
delete order["five"];
order[3.5] <- 1;
local keys = "";
foreach (k, v in order) keys += k + " ";
print(keys + "\n");

// Numbers as keys: an integer and a float are different keys, 0.0 and -0.0 one.
local nums = {};
nums[1] <- "int";
nums[1.0] <- "float";
nums[0.0] <- "zero";
nums[-0.0] <- "negative zero";
print(nums.len() + " " + nums[1] + " " + nums[1.0] + " " + nums[0.0] + "\n");

// Objects as keys.
local a = {}, b = [], c = @() 0, objs = {};
objs[a] <- "table"; objs[b] <- "array"; objs[c] <- "function";
print(objs[a] + " " + objs[b] + " " + objs[c] + " " + objs.len() + "\n");
