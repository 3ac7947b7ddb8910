// A page or dialog of the program run headless on its own: the program's resources, a scratch
// program folder, a stand-in main window that records the private notices sent to it, message
// boxes answered by the test, and input through the real input path.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/platform/TempFolder.h"

namespace pagestest {

struct Notice {
  WPARAM code;
  LPARAM detail;
  bool operator==(const Notice&) const = default;
};

struct Box {
  std::string text;  // program text
  std::string caption;
  UINT type;
};

class PageTest : public ::testing::Test {
 public:
  // Runs the queue until nothing is left to do.
  static void Pump();
  // Pumps until the condition holds or a minute has passed; the condition's last answer.
  static bool PumpUntil(const std::function<bool()>& done);
  static std::string Artifact(const char* name);
  // A literal of a test as program text, whatever the build makes of literals.
  static std::string Gb(const char* literal);
  static std::string Utf8(const char* gb);

 protected:
  void SetUp() override;
  void TearDown() override;

  // A shown top-level window to hold a child page.
  HWND Host(int width, int height);
  std::vector<Notice> Notices();
  void ClearNotices();
  // Called on each notice the stand-in main window gets, while the sender waits.
  std::function<void(WPARAM, LPARAM)> onNotice;
  std::vector<Box> Boxes();
  void AnswerBoxesWith(int answer) { m_answer = answer; }

  // A left click in the middle of a control, through the real input path.
  void Click(HWND control);
  // Focuses an edit box, selects its text and types the program text over it.
  void Type(HWND box, const std::string& text);
  void Key(UINT vk);

  const std::string& Folder() const { return m_folder.path(); }
  std::string File(const char* name) const { return m_folder / name; }

 private:
  static LRESULT CALLBACK HubProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  TempFolder m_folder;
  HWND m_hub = nullptr;
  HWND m_host = nullptr;
  std::mutex m_lock;
  std::vector<Notice> m_notices;
  std::vector<Box> m_boxes;
  int m_answer = IDOK;
};

}  // namespace pagestest
