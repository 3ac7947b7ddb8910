// The main window started headless in this test program: a scratch program folder in the
// temporary folder with the real libraries, the program's resources, message boxes answered by
// the test, and settings written before the start.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "shell/app/OrvaneDlg.h"
#include "tests/shell_online/TestSupport.h"

namespace apptest {

struct Box {
  std::string text;
  std::string caption;
  UINT type;
};

// A fixed local time for names made from the clock.
SYSTEMTIME FixedTime(int year, int month, int day, int hour, int minute, int second);

class MainWindowTest : public ::testing::Test {
 public:
  // Runs the queue until nothing is left to do.
  static void Pump();
  static std::string Artifact(const char* name);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Settings written before the start: (key, value) in program text; the base addresses point at a
  // port that refuses connections unless given.
  void Setting(const std::string& key, const std::string& value);
  // Starts the main window modeless and shows it.
  COrvaneDlg& Start(MainWindowServices services = {});
  // Ends the window as its close path does and destroys it.
  void Stop();

  std::string Folder() const { return m_folder.Path(); }
  std::string File(const std::string& name) const { return m_folder.File(name); }
  std::vector<Box> Boxes();
  void AnswerBoxesWith(int answer) { m_answer = answer; }
  std::unique_ptr<COrvaneDlg> m_dlg;

 private:
  ScratchFolder m_folder;
  std::vector<std::pair<std::string, std::string>> m_settings;
  std::mutex m_boxLock;
  std::vector<Box> m_boxes;
  int m_answer = IDOK;
};

}  // namespace apptest
