// One window with every standard control, saved as an image for people to look at.
#include <sys/stat.h>

#include "ControlsFixture.h"
#include "platform/display/WindowImage.h"

namespace {

TEST_F(ControlsTest, GalleryOfStandardControls) {
  handler = [&](UINT m, WPARAM, LPARAM l, bool* handled) -> LRESULT {
    if (m != WM_DRAWITEM) return 0;
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
    *handled = true;
    HBRUSH b = CreateSolidBrush(d->itemState & ODS_SELECTED ? RGB(40, 90, 200) : RGB(70, 140, 230));
    FillRect(d->hDC, &d->rcItem, b);
    DeleteObject(b);
    SetBkMode(d->hDC, TRANSPARENT);
    SetTextColor(d->hDC, RGB(255, 255, 255));
    char text[64] = "自绘";
    if (d->CtlType == ODT_COMBOBOX && static_cast<int>(d->itemID) >= 0)
      SendMessageA(d->hwndItem, CB_GETLBTEXT, d->itemID, reinterpret_cast<LPARAM>(text));
    DrawText(d->hDC, text, -1, &d->rcItem, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    return TRUE;
  };
  Make(WC_BUTTON, "按钮分组", BS_GROUPBOX, 8, 4, 220, 176, 1);
  Make(WC_BUTTON, "确定", BS_DEFPUSHBUTTON, 20, 26, 90, 26, 2);
  Make(WC_BUTTON, "取消", BS_PUSHBUTTON, 120, 26, 90, 26, 3);
  HWND check = Make(WC_BUTTON, "循环播放", BS_AUTOCHECKBOX, 20, 60, 190, 20, 4);
  SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
  Make(WC_BUTTON, "不选", BS_AUTOCHECKBOX, 20, 82, 190, 20, 5);
  HWND radio = Make(WC_BUTTON, "男声", BS_AUTORADIOBUTTON | WS_GROUP, 20, 106, 90, 20, 6);
  SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
  Make(WC_BUTTON, "女声", BS_AUTORADIOBUTTON, 120, 106, 90, 20, 7);
  Make(WC_BUTTON, "", BS_OWNERDRAW, 20, 134, 190, 32, 8);
  HWND off = Make(WC_BUTTON, "已禁用", BS_PUSHBUTTON, 240, 306, 100, 26, 9);
  EnableWindow(off, FALSE);

  Make(WC_STATIC, "广告名称：", SS_LEFT, 240, 10, 90, 20, 10);
  Make(WC_STATIC, "居中文字", SS_CENTER | SS_SUNKEN, 240, 36, 220, 20, 11);
  HWND edit = Make(WC_EDIT, "欢迎光临本店", ES_AUTOHSCROLL, 330, 8, 130, 22, 12, WS_EX_CLIENTEDGE);
  SendMessageA(edit, EM_SETSEL, 0, 4);
  Make(WC_EDIT, "第一行\r\n第二行", ES_MULTILINE, 240, 62, 220, 44, 13, WS_EX_CLIENTEDGE);
  HWND combo = Make(WC_COMBOBOX, "", CBS_DROPDOWNLIST | CBS_HASSTRINGS, 240, 114, 220, 200, 14);
  const char* items[] = {"背景音乐", "人声", "特效"};
  for (const char* s : items) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  HWND odCombo =
      Make(WC_COMBOBOX, "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 240, 146, 220, 200, 15);
  for (const char* s : items) SendMessageA(odCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageA(odCombo, CB_SETCURSEL, 1, 0);
  HWND list = Make(WC_LISTBOX, "", LBS_NOTIFY | WS_BORDER, 8, 190, 220, 120, 16);
  const char* rows[] = {"欢迎光临", "新品上市", "限时折扣", "会员优惠"};
  for (const char* s : rows) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  Make(WC_STATIC, "", SS_ETCHEDHORZ, 240, 190, 220, 2, 17);
  HWND track = Make(TRACKBAR_CLASS, "", TBS_AUTOTICKS, 240, 200, 220, 36, 18);
  SendMessageA(track, TBM_SETTICFREQ, 10, 0);
  SendMessageA(track, TBM_SETPOS, TRUE, 30);
  HWND progress = Make(PROGRESS_CLASS, "", 0, 240, 244, 220, 18, 19);
  SendMessageA(progress, PBM_SETPOS, 60, 0);
  HWND smooth = Make(PROGRESS_CLASS, "", PBS_SMOOTH, 240, 270, 220, 18, 20);
  SendMessageA(smooth, PBM_SETPOS, 40, 0);

  MoveWindow(parent, 100, 100, 740, 360, TRUE);
  HWND lv = Make(WC_LISTVIEW, "", LVS_REPORT | LVS_SHOWSELALWAYS, 476, 10, 256, 200, 21, WS_EX_CLIENTEDGE);
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  const char* heads[] = {"广告", "时长"};
  for (int c = 0; c < 2; ++c) {
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<LPSTR>(heads[c]);
    col.cx = c == 0 ? 150 : 80;
    SendMessageA(lv, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
  }
  for (int i = 0; i < 4; ++i) {
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    it.iItem = i;
    it.pszText = const_cast<LPSTR>(rows[i]);
    SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
    std::string secs = std::to_string(15 + 5 * i) + "秒";
    it.iSubItem = 1;
    it.pszText = secs.data();
    SendMessageA(lv, LVM_SETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
  }
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED | LVIS_STATEIMAGEMASK;
  state.state = LVIS_SELECTED | INDEXTOSTATEIMAGEMASK(2);
  SendMessageA(lv, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));

  HWND tabs = Make(WC_TABCONTROL, "", 0, 476, 220, 256, 130, 22);
  const char* pages[] = {"效果", "均衡器", "混响"};
  for (int i = 0; i < 3; ++i) {
    TCITEMA it{};
    it.mask = TCIF_TEXT;
    it.pszText = const_cast<LPSTR>(pages[i]);
    SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
  }
  SendMessageA(tabs, TCM_SETCURSEL, 1, 0);

  HWND bar = Make(WC_SCROLLBAR, "", SBS_HORZ, 8, 318, 220, 17, 23);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 20, 30, 0};
  SetScrollInfo(bar, SB_CTL, &si, TRUE);

  UpdateWindow(parent);
  Pump();
  std::string dir = std::string(ORV_BIN_DIR) + "/../test-artifacts";
  mkdir(dir.c_str(), 0755);
  std::string path = dir + "/gallery.png";
  ASSERT_TRUE(PlatformSaveWindowPng(parent, path.c_str()));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_GT(st.st_size, 2000);

  // A few pixels that show the controls were drawn: the checked radio's dot, the selected list row.
  EXPECT_EQ(Pixel(radio, 6, 10), GetSysColor(COLOR_WINDOWTEXT));
  RECT row{};
  SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  EXPECT_EQ(Pixel(list, row.right - 3, row.top + 2), GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace
