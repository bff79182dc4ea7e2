// Every default-delegate function called with every kind of this and assorted
// arguments: errors are fine, crashes are not.
class C { x = 1; function m() {} }
local gen = (function() { yield 1; })();
local samples = [null, 1, 1.5, true, "str", [1, 2], { a = 1 }, print, function(a) {}, C, C(), gen, newthread(function() {}), [].weakref()];
local names = ["len","tointeger","tofloat","tostring","tochar","weakref","slice","find","tolower","toupper","rawget","rawset","rawdelete","rawin","clear","setdelegate","getdelegate","append","push","extend","pop","top","insert","remove","resize","sort","reverse","map","apply","reduce","filter","call","pcall","acall","pacall","bindenv","getinfos","setroot","getroot","instance","getattributes","setattributes","newmember","rawnewmember","getbase","getclass","getstatus","wakeup","wakeupthrow","getstackinfos","ref"];
local argsets = [[], [0], [1, 2], ["a"], [null, null, null], [[1]], [{}], [print]];
local count = 0;
foreach (owner in samples) {
	foreach (n in names) {
		local f = null;
		try { f = owner[n]; } catch (e) { continue; }
		if (typeof f != "function") continue;
		foreach (self in samples) {
			foreach (args in argsets) {
				local a = [self];
				a.extend(args);
				try { f.pacall(a); } catch (e) {}
				count++;
			}
		}
	}
}
print(count + " calls survived\n");
