// Code page 936 text, one character at a time: a byte above 0x80 leads a two-byte
// character whose value is lead * 256 + trail.
#pragma once

// The next character (0 at the end or for a null position), advancing by its bytes.
unsigned int MbNextChar(const char** position);
// The next character without advancing.
unsigned int MbPeekChar(const char* const* position);
// Writes a character (values above 255 as high byte, then low byte) and advances;
// the number of bytes written, 0 for a null position.
int MbPutChar(char** position, unsigned int ch);
// Appends a character and a terminator; the number of characters before it plus 1.
int MbAppendChar(char* text, unsigned int ch);
// Copies source without leading and trailing blanks, tabs and line feeds; source and
// destination may be the same buffer.
void StrTrimCopy(const char* source, char* destination);
// Copies the next token (up to a character whose last byte is in delimiters, by
// default blank, tab and line feed) trimmed into destination; returns the source
// position after the delimiter, or at the terminator.
const char* StrNextToken(const char* source, char* destination, const char* delimiters = nullptr);
