// Floats are single precision and print with six significant digits.
print(1.0/3);
print("\n");
print(2.0/3 + " " + 10.0/4 + " " + 3.0 + " " + 100000.0 + " " + 1000000.0 + " " + 1e20 + " " + 0.0001 + " " + 0.00001 + "\n");
print(0.1 + 0.2 + " " + (0.1 + 0.2 == 0.3) + " " + 3.14159265358979 + " " + -2.5 + "\n");
// Single precision rounding: 2^24 + 1 is not representable.
print(16777216.0 + 1.0 == 16777216.0);
print("\n");
print(1.0 / 0 + " " + -1.0 / 0 + " " + 1.5e-3 + " " + 1.e2 + " " + 2.5e+2 + "\n");
print((1.0 / 3).tostring() + " " + (7.9).tointeger() + " " + 5.tofloat() / 2 + "\n");
print(typeof (1 + 1.0) + " " + typeof (2 * 3) + "\n");

// Overflow, underflow, NaN and text conversions (independent of the locale).
print(1e39 + " " + -1e39 + " " + 1e-50 + " " + "2.5e3".tofloat() + " " + " -7.25".tofloat() + " " + "1e99".tofloat() + " " + (0.0/0.0) + "\n");
