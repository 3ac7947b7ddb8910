// Shared helpers of the online tests: a scratch key-data folder and a notice recorder.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/Types.h"

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// Records every private notice while it lives.
class NoticeRecorder {
 public:
  NoticeRecorder();
  ~NoticeRecorder();
  std::vector<std::pair<WPARAM, LPARAM>> Take();
  std::vector<LPARAM> Details(WPARAM code);
};

// Points the key-data folder at a scratch folder and empties every table.
void ResetCatalogueState(const std::string& keyDataDir);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// Program text (GB18030) of a UTF-8 literal.
std::string Gb(const char* utf8);
