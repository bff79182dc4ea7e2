// Turns script source into tokens, with line and column for messages.
#ifndef SQ_LEXER_H
#define SQ_LEXER_H

#include "squirrel.h"

#include <string>

enum sq_token_t {
	TK_EOF = 0,
	// Single characters are their own code (below 256).
	TK_IDENTIFIER = 256, TK_STRING_LITERAL, TK_INTEGER, TK_FLOAT,
	TK_BASE, TK_BREAK, TK_CASE, TK_CATCH, TK_CLASS, TK_CLONE, TK_CONTINUE, TK_CONST,
	TK_DEFAULT, TK_DELETE, TK_ELSE, TK_ENUM, TK_EXTENDS, TK_FOR, TK_FOREACH, TK_FUNCTION,
	TK_IF, TK_IN, TK_LOCAL, TK_NULL, TK_RESUME, TK_RETURN, TK_SWITCH, TK_THIS, TK_THROW,
	TK_TRY, TK_TYPEOF, TK_WHILE, TK_YIELD, TK_CONSTRUCTOR, TK_INSTANCEOF, TK_TRUE, TK_FALSE,
	TK_STATIC, TK_LINE_MACRO, TK_FILE_MACRO, TK_DO,
	TK_EQ, TK_NE, TK_LE, TK_GE, TK_AND, TK_OR, TK_NEWSLOT, TK_PLUSEQ, TK_MINUSEQ, TK_MULEQ,
	TK_DIVEQ, TK_MODEQ, TK_PLUSPLUS, TK_MINUSMINUS, TK_SHL, TK_SHR, TK_USHR, TK_CMP3,
	TK_DOUBLECOLON, TK_VARPARAMS, TK_ATTR_OPEN, TK_ATTR_CLOSE
};

class sq_lexer_t {
public:
	sq_lexer_t(const char* src, SQInteger len);
	// Reads the next token; false on a lexical error (see error()).
	bool next();
	int token = TK_EOF;
	std::string text;          // identifier or string contents
	SQInteger ival = 0;
	SQFloat fval = 0;
	SQInteger line = 1;        // line of the current token
	SQInteger column = 1;
	SQInteger prev_line = 1;   // line where the previous token ended
	bool newline_before = false; // a line break separates this token from the previous one
	const std::string& error() const { return err; }
	// The column after the current token (or where a lexical error stopped).
	SQInteger end_column() const { return cur_col; }
	static const char* token_name(int tok);

private:
	int peekc(int ahead = 0) const { return pos + ahead < len ? uint8_t(src[pos + ahead]) : 0; }
	int getc();
	bool fail(const char* msg);
	bool read_string(int delim, bool verbatim);
	bool read_number();
	bool read_escape();

	const char* src;
	SQInteger len;
	SQInteger pos = 0;
	SQInteger cur_line = 1;
	SQInteger cur_col = 1;
	std::string err;
};

#endif
