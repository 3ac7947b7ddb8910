// The kept copies of damaged clip lists (clips/DamagedListCopy.h) that the user has been told of,
// recorded in the settings so that each copy is told once. The record is one value of names
// separated by "|", read and written whole however many copies there are.
#pragma once

#include <string>
#include <vector>

#include "clips/DamagedListCopy.h"

// The copies in the program folder (program text) that the user has not been told of.
std::vector<DamagedListCopy> UntoldListCopies(const std::string& programFolder);
// Records that the user has been told of the copies; copies that are gone are forgotten.
void RecordToldListCopies(const std::string& programFolder, const std::vector<std::string>& copyNames);
