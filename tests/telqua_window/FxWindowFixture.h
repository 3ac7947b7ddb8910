// Each test gets a freshly made effects window of the loaded library, initialised for 44100 Hz
// stereo, and helpers that read its chain list and click its controls.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resources/Telqua/TelquaIds.h"
#include "tests/telqua_window/TelquaHost.h"

namespace telquatest {

constexpr char kWindowCaption[] = "广告音乐输出效果调整";
constexpr char kSkinCaption[] = "界面颜色设置";
constexpr UINT kSkinCommand = 0x3088;
constexpr WPARAM kFrameCommand = 1333999;
constexpr COLORREF kOnBack = 0x1010FF;
constexpr COLORREF kStartSkin = 0x624C06;

class FxWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = &Lib();
    ASSERT_NE(lib_->begin, nullptr);
    lib_->close();
    lib_->set_dispmode(0);
    lib_->set_mainwnd(nullptr);
    lib_->set_wintran(1);
    lib_->begin();
    lib_->init(44100, 2, 0);
    Pump();
    window_ = FindTopLevel(kWindowCaption);
    ASSERT_NE(window_, nullptr);
    list_ = FindDescendant(window_, IDC_CHAIN_LIST);
    ASSERT_NE(list_, nullptr);
    chain_ = GetParent(list_);
  }
  void TearDown() override {
    lib_->close();
    Pump();
  }
  // After vemomix_close and vemomix_begin: the new window.
  void Reopen() {
    window_ = FindTopLevel(kWindowCaption);
    list_ = FindDescendant(window_, IDC_CHAIN_LIST);
    chain_ = GetParent(list_);
  }

  Exports& lib() { return *lib_; }
  HWND Chain(int id) const { return FindDescendant(chain_, id); }
  HWND SkinDialog() const { return FindTopLevel(kSkinCaption); }
  HWND SkinControl(int id) const { return FindDescendant(SkinDialog(), id); }

  void Show() {
    lib_->setdisp(1);
    Pump();
  }

  // Shows the window on its equaliser tab, chosen by a click; the page.
  HWND ShowEqPage() {
    HWND tab = FindDescendant(window_, IDC_FX_TAB);
    RECT item{};
    SendMessageA(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(tab, &p);
    ClickScreen(p);
    return GetParent(FindDescendant(window_, IDC_EQ_PREGAIN_CAPTION));
  }

  FxSettingsRecord Get() {
    FxSettingsRecord r;
    std::memset(&r, 0, sizeof r);
    lib_->get(&r);
    return r;
  }

  int RowCount() const { return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0)); }
  std::string Cell(int row, int col) const {
    char text[64] = {};
    LVITEMA item{};
    item.iSubItem = col;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list_, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  int RowImage(int row) const {
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    SendMessageA(list_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
  }
  std::vector<int> Rows() const {
    std::vector<int> rows;
    for (int i = 0; i < RowCount(); ++i) rows.push_back(std::atoi(Cell(i, 0).c_str()));
    return rows;
  }
  int RowOf(int effect) const {
    for (int i = 0; i < RowCount(); ++i)
      if (std::atoi(Cell(i, 0).c_str()) == effect) return i;
    return -1;
  }
  int SelectedRow() const {
    return static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  RECT CellRect(int row, int col) const {
    RECT r{};
    r.top = col;
    r.left = col == 0 ? LVIR_LABEL : LVIR_BOUNDS;  // the bounds of column 0 are the whole row
    SendMessageA(list_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // The background of a cell, sampled at its right end where no text or icon is.
  COLORREF CellBack(int row, int col) const {
    SendMessageA(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    RECT r = CellRect(row, col);
    return ClientPixel(list_, r.right - 3, (r.top + r.bottom) / 2) & 0xFFFFFF;
  }
  void ClickRow(int row) {
    SendMessageA(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    Pump();
    RECT r = CellRect(row, 1);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list_, &p);
    ClickScreen(p);
  }
  // Selected rows show the selection colour; colour checks look at unselected rows.
  void Deselect() {
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    Pump();
  }
  bool Checked(HWND button) const { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

  // Drags a trackbar's thumb to the far end of its channel (toEnd false: the start).
  static void DragSlider(HWND slider, bool toEnd) {
    RECT thumb{};
    SendMessageA(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    POINT from{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    ClientToScreen(slider, &from);
    RECT window;
    GetWindowRect(slider, &window);
    POINT to{toEnd ? window.right + 40 : window.left - 40, from.y};
    const DWORD time = NextClickTime();
    TestInputMouseMove(from.x, from.y, time);
    TestInputMouseButton(from.x, from.y, 0, true, time);
    TestInputMouseMove(to.x, to.y, time + 20);
    Pump();
    TestInputMouseButton(to.x, to.y, 0, false, time + 40);
    Pump();
  }

  Exports* lib_ = nullptr;
  HWND window_ = nullptr;
  HWND chain_ = nullptr;
  HWND list_ = nullptr;
};

}  // namespace telquatest
