#include "updater/NativePath.h"

// Placeholder until the layer's code-page conversion is wired in.
std::string NativePath(const std::string& programPath) { return programPath; }
