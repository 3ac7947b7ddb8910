// A start that cannot go on. Besides its box it is said on standard error, the only word a user
// without a desktop or a script that starts the program gets, and the program ends with a status
// that is not 0.
#pragma once

constexpr int kStartFailedStatus = 1;

// Says the text (program text) on standard error as one line, "Orvane: <text>" in UTF-8, and marks
// the start as failed.
void MarkStartFailed(const char* text);
bool StartFailed();
