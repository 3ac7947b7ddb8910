// The program proper: a library beside Orvane's start, which opens it by these names once an
// update that was stopped in its moves is ended.
#pragma once

constexpr char kProgramLibrary[] = "libOrvane.so";
constexpr char kProgramEntry[] = "OrvaneMain";
using ProgramEntry = int (*)(int argc, char** argv);
