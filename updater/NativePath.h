// The on-disk (UTF-8) form of a path held as program text.
#pragma once

#include <string>

std::string NativePath(const std::string& programPath);
