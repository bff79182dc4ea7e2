// Compile errors report the buffer name, line and column.
local cases = [
	"local x = 1\nlocal y = ;",
	"function f( { }",
	"x = 1 2",
	"local a = [1, 2",
	"\n\n  break;",
	"while (1) { continue }\n continue;",
	"local s = \"unterminated",
	"local t = { a = 1, b }",
	"class C { x = 1 y }",
	"const C = foo;",
	"1 = 2;",
	"local v = 0x;",
	"enum E { a = b }",
	"/* open comment",
	"local q = 'ab';",
	"yield 1;",
	"local z = $;",
	"++1;",
	// statements whose code starts with no instruction before them
	"return vargv;",
	"if (vargv) print(1);",
];
foreach (i, src in cases) {
	try {
		compilestring(src, "case" + i);
		print("compiled\n");
	} catch (e) {
		print("  -> " + e + "\n");
	}
}
