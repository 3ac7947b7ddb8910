// The rule for every file the produced-advertisement page removes: a regular file (no link, no
// folder) whose real place lies inside the given folder. Paths are in program text.
#pragma once

#include <string>

bool RegularFileInside(const std::string& path, const std::string& folder);
// Deletes path when RegularFileInside holds; false when it was left.
bool RemoveFileInside(const std::string& path, const std::string& folder);
