// A script's own error handler sees uncaught errors with the stack intact.
seterrorhandler(function(e) {
	local where = getstackinfos(2);
	print("handler: " + e + " in " + where.func + " line " + where.line + "\n");
});
error("error() writes to the error output\n");
function inner() { throw "custom failure"; }
function outer() { local r = inner(); return r; }
try { outer(); } catch (e) { print("caught first: " + e + "\n"); }
outer();
print("not reached\n");
