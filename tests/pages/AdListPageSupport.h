// The produced-advertisement page made from the program's resources in a window of its own, with a
// stand-in main window that answers PN_SHOW_NEWEST_AD as the hub does, a scratch program folder and
// an output folder, and helpers that write list files and per-clip files.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PagesTestSupport.h"
#include "clips/ClipRecord.h"
#include "clips/PeakIndexFile.h"
#include "pages/AdListDlg.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinListCtrl.h"
#include "tests/platform/TempFolder.h"

namespace pagestest {

struct Box {
  std::string text;
  std::string caption;
};

class AdListPageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The page in its window; services default to counting fakes.
  CAdListDlg& Open();
  CAdListDlg& Page() { return *page_; }
  HWND Host() const { return host_.m_hWnd; }
  AdListServices services;
  int voiceDialogs = 0;
  int synchronisations = 0;
  bool synchronising = false;

  // The list as the user sees it.
  CSkinListCtrl& List();
  int Rows() { return List().GetItemCount(); }
  std::string Cell(int row, int column) { return List().GetItemText(row, column).GetString(); }
  // A real click on a row of the list.
  void ClickRow(int row);
  void Click(int id);
  std::string Text(int id);
  // Pixels of the button's face that are the play icon's green and the pause icon's amber.
  int GreenPixels(int id);
  int AmberPixels(int id);
  void Repaint();

  std::string Folder() const { return folder_.path(); }
  std::string Out() const { return folder_ / "out"; }
  std::string ListFile() const { return folder_ / "tollevinfo.dat"; }
  // A record of kind `kind` named by its production time, with files in "dat" and "pcmdat" written
  // from a track of `blocks` blocks (none when 0).
  TextClipRecord Record(const std::string& time, int kind, const char* text, int blocks = 0);
  // The file states `count` records, or as many as it holds.
  void WriteList(const std::vector<TextClipRecord>& records, std::optional<int> count = std::nullopt);
  std::vector<TextClipRecord> ReadList();

  FakeMainWindow main;
  std::vector<Box> boxes;
  int answer = IDYES;

 private:
  TempFolder folder_;
  CWnd host_;
  std::unique_ptr<CAdListDlg> page_;
};

}  // namespace pagestest
