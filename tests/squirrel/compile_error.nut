// A syntax error stops the whole file before anything runs.
print("never printed\n");
local ok = 1;
local bad = (1 + ;
print("also never printed\n");
