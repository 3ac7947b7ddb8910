// Small file helpers for the shell tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string MakeTempFolder() {
  std::string pattern = ::testing::TempDir() + "/orvshellXXXXXX";
  const char* made = mkdtemp(pattern.data());
  return made != nullptr ? made : std::string();
}

inline std::string ReadText(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

inline void WriteText(const std::string& path, const std::string& text, mode_t mode) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  chmod(path.c_str(), mode);
}
