// Status texts made from a format and values that may come from a server or a file: measured
// first, so no text is cut or written past its buffer.
#pragma once

#include <string>

std::string FormatStatus(const char* format, ...) __attribute__((format(printf, 1, 2)));
