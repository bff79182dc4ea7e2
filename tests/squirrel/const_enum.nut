// Constants and enumerations are substituted when compiling.
const LIMIT = 10;
const NEG = -3;
const RATIO = 1.5;
const NAME = "kolvarion";
print(LIMIT * 2 + " " + NEG + " " + RATIO + " " + NAME + "\n");

enum Colour { red, green = 5, blue, name = "colours", weight = 0.5 }
print(Colour.red + " " + Colour.green + " " + Colour.blue + " " + Colour.name + " " + Colour.weight + "\n");

// A constant shadows a global of the same name; :: still reaches the global.
::LIMIT <- "global";
print(LIMIT + " " + ::LIMIT + "\n");

// Locals shadow constants.
local function shadow() { local LIMIT = "local"; return LIMIT; }
print(shadow() + "\n");

// Constants live in the const table, shared with later compilations.
print(getconsttable().LIMIT + " " + getconsttable().Colour.blue + "\n");
local later = compilestring("return LIMIT + Colour.green;");
print(later() + "\n");

// Constants added at run time are seen by code compiled afterwards.
getconsttable().RUNTIME <- 77;
print(compilestring("return RUNTIME;")() + "\n");

// Constants are values: changing the const table does not change compiled code.
getconsttable().LIMIT <- 1000;
print(LIMIT + "\n");

// __LINE__ and __FILE__
print(__LINE__ + " " + __FILE__ + "\n");
