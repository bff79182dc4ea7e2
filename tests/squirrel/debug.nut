// Debug information: the debug hook, stack infos and function infos.
local events = [];
function hook(type, src, line, name) {
	if (name == "hook") return;
	events.append(type.tochar() + ":" + name + ":" + line);
}
enabledebuginfo(true);
local traced = compilestring("function traced_fn(a) {\n  local b = a + 1;\n  return b;\n}\ntraced_fn(1);\n", "traced");
setdebughook(hook);
traced();
setdebughook(null);
foreach (e in events) print(e + " ");
print("\n");

function inspect(x, y) {
	local z = x * y;
	local info = getstackinfos(1);
	local names = [];
	foreach (k, v in info.locals) if (k != "this") names.append(k + "=" + v);
	names.sort();
	return info.func + " " + info.src + " line " + info.line + ": " + names.reduce(@(a, b) a + " " + b);
}
print(inspect(6, 7) + "\n");
print(getstackinfos(100) + "\n");
// level 0 is getstackinfos itself
local self = getstackinfos(0);
print(self.func + " " + self.src + " " + self.line + "\n");

local inf = print.getinfos();
print(inf.native + " " + inf.name + " " + inf.paramscheck + "\n");
local sinf = inspect.getinfos();
print(sinf.native + " " + sinf.name + " " + sinf.src + " " + sinf.parameters[0] + sinf.parameters[1] + " " + sinf.varargs + "\n");
print(callee == null ? "" : typeof callee() + "\n");
print(_versionnumber_ + " " + _intsize_ + " " + _floatsize_ + " " + _charsize_ + " " + typeof _version_ + "\n");
