// Whole files as bytes, for the updater's tests; programs that link the shell's test support take
// its copies instead and leave this file out.
#include <fstream>
#include <sstream>

#include "ZipBuilder.h"

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}
