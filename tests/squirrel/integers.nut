// Integers are 32 bits everywhere: results wrap, values from 2^31 are negative.
print(2147483647 + 1 + "\n");
print(-2147483648 - 1 + "\n");
print(0x7fffffff * 2 + "\n");
print(0xFFFFFFFF + " " + 0x80000000 + " " + 4294967295 + "\n");
print(65536 * 65536 + " " + 123456789 * 1000 + "\n");
local m = -2147483648;
print(-m + " " + m / -1 + " " + m % -1 + "\n");

// Division truncates toward zero; the remainder takes the sign of the dividend.
print(7 / 2 + " " + -7 / 2 + " " + 7 / -2 + " " + -7 / -2 + "\n");
print(7 % 3 + " " + -7 % 3 + " " + 7 % -3 + " " + -7 % -3 + "\n");
// Mixed with floats the result is a float.
print(7 / 2.0 + " " + 7.5 % 2 + " " + -7.5 % 2 + " " + 1 + 0.5 + "\n");

// Bitwise operators and shifts.
print((0xF0 & 0x3C) + " " + (0xF0 | 0x0F) + " " + (0xFF ^ 0x0F) + " " + ~0 + " " + ~5 + "\n");
print((1 << 31) + " " + (1 << 32) + " " + (-16 >> 2) + " " + (-16 >>> 28) + " " + (0x80000000 >> 31) + "\n");

// Literals: octal, hex, character codes.
print(0753 + " " + 0x1F + " " + 'A' + " " + '\n' + " " + '\x41' + "\n");

// Increments wrap too.
local i = 2147483647;
i++;
print(i + "\n");
local j = -2147483648;
j--;
print(j + "\n");
local k = 2147483647;
k += 10;
print(k + "\n");

// Comparisons and the three-way compare.
print((3 <=> 5) + " " + (5 <=> 5) + " " + (7 <=> 5) + " " + (1 < 2.5) + " " + ("abc" < "abd") + "\n");
print(2147483647 > -2147483648);
print("\n");

// Conversions of large floats.
print(1e10.tointeger() + " " + (-1e10).tointeger() + "\n");
print(3000000000.0 > 2147483647.0 ? "big float\n" : "small\n");

// Enum counters and stack levels at the integer limits.
enum Big { a = 2147483647, b }
print(Big.a + " " + Big.b + " " + getstackinfos(2147483647) + " " + getstackinfos(-5) + "\n");
