#ifndef TESTS_TPL_DEATH_TEXT_H
#define TESTS_TPL_DEATH_TEXT_H

#include <string>

// A regular expression that matches the literal text, for death tests whose
// expected output holds brackets, parentheses and dots. Angle brackets stay
// bare: escaped, they are word boundaries in the system's regular expressions.
inline std::string literal(std::string const& text)
{
	std::string out;
	for (char c : text) {
		if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) {
			out += '\\';
		}
		out += c;
	}
	return out;
}

// The first line of a fatal error as the log prints it.
inline std::string fatal_text(std::string const& who, std::string const& text)
{
	return literal("FATAL ERROR: " + who + " - " + text);
}

#endif
