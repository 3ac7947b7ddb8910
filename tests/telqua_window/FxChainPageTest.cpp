// The chain page through the library: switches, rows, moves, the order the engine runs and the
// command buttons with their notices to the host.
#include <algorithm>
#include <cmath>

#include "tests/telqua_window/FxWindowFixture.h"

namespace telquatest {
namespace {

// The message number that Host's window procedure records. Anything else goes to DefWindowProcA.
constexpr UINT kHostNotify = 0x2009;

// 1 to 16, the chain order after init.
std::vector<int> DefaultRows() {
  std::vector<int> rows;
  for (int i = 1; i <= 16; ++i) rows.push_back(i);
  return rows;
}

// Maps an effect number in chain numbering, 1 to 16, to its on flag in the record. For example, 7
// gives echoOn and 16 gives vibratoOn. Numbers outside 1 to 16 index outside the array.
uint8_t OnByte(const FxSettingsRecord& r, int effect) {
  const uint8_t flags[] = {r.eqOn,      r.compOn, r.pitchOn, r.distortionOn, r.overdriveOn, r.modOn,
                           r.echoOn,    r.flangerOn, r.phaserOn, r.gateOn, r.chorusOn, r.reverbOn,
                           r.wahOn,     r.bassOn, r.invertOn, r.vibratoOn};
  return flags[effect - 1];
}

TEST_F(FxWindowTest, AfterInitTheListShowsTheDefaultOrderAllOff) {
  Show();
  EXPECT_EQ(Rows(), DefaultRows());
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(Cell(row, 2), "无效") << row;
    EXPECT_EQ(RowImage(row), 1) << row;
  }
  // Row 13 holds effect 14, whose flag OnByte maps to bassOn.
  EXPECT_EQ(Cell(13, 1), "超重低音效果器");
  EXPECT_EQ(CellBack(0, 0), kStartSkin);
  for (int id : {IDC_CHAIN_SW_EQ, IDC_CHAIN_SW_ECHO, IDC_CHAIN_SW_VIBRATO, IDC_CHAIN_SW_WAH})
    EXPECT_FALSE(Checked(Chain(id))) << id;
}

// A switch turns on the row that carries its effect's number, wherever that row stands.
TEST_F(FxWindowTest, SwitchesTurnTheirOwnRowOnWhereverItStands) {
  struct Case {
    int switchId;
    int effect;
  } cases[] = {{IDC_CHAIN_SW_ECHO, 7}, {IDC_CHAIN_SW_PITCH, 3}, {IDC_CHAIN_SW_VIBRATO, 16}, {IDC_CHAIN_SW_EQ, 1}};
  Show();
  // Row 7 moves to the top first.
  ClickRow(6);
  for (int i = 0; i < 6; ++i) Click(Chain(IDC_CHAIN_UP));
  ASSERT_EQ(Rows()[0], 7);
  for (const Case& c : cases) {
    Click(Chain(c.switchId));
    // Deselected so the colours read are the row's own, not the selection's.
    Deselect();
    const int row = RowOf(c.effect);
    EXPECT_TRUE(Checked(Chain(c.switchId))) << c.effect;
    EXPECT_EQ(OnByte(Get(), c.effect), 1) << c.effect;
    EXPECT_EQ(Cell(row, 2), "有效") << c.effect;
    EXPECT_EQ(RowImage(row), 0) << c.effect;
    // All three columns of a row that is on share one back colour.
    for (int col = 0; col < 3; ++col) EXPECT_EQ(CellBack(row, col), kOnBack) << c.effect << " col " << col;
  }
  EXPECT_EQ(Cell(RowOf(2), 2), "无效") << "rows of other effects stay off";

  // Switching echo off again gives each of the row's three columns a different back colour.
  Click(Chain(IDC_CHAIN_SW_ECHO));
  const int row = RowOf(7);
  EXPECT_EQ(OnByte(Get(), 7), 0);
  EXPECT_EQ(Cell(row, 2), "无效");
  EXPECT_EQ(RowImage(row), 1);
  EXPECT_EQ(CellBack(row, 0), kStartSkin);
  EXPECT_EQ(CellBack(row, 1), 0x69530Du) << "the skin colour lightened by 7";
  EXPECT_EQ(CellBack(row, 2), 0x705A14u) << "lightened by 14";
}

TEST_F(FxWindowTest, MovesFollowTheRulesAndTheEngineReportsTheNewOrder) {
  Show();
  // With no row clicked yet, moving up changes nothing.
  Click(Chain(IDC_CHAIN_UP));
  EXPECT_EQ(Rows(), DefaultRows()) << "上移 before any click in the list does nothing";

  struct Case {
    int row;
    int button;
    int selectedAfter;
    std::vector<int> firstRows;
  } cases[] = {
      {0, IDC_CHAIN_UP, 0, {1, 2, 3, 4, 5, 6, 7}},
      {15, IDC_CHAIN_DOWN, 15, {1, 2, 3, 4, 5, 6, 7}},
      {5, IDC_CHAIN_UP, 4, {1, 2, 3, 4, 6, 5, 7}},
      {4, IDC_CHAIN_DOWN, 5, {1, 2, 3, 4, 5, 6, 7}},
      {0, IDC_CHAIN_DOWN, 1, {2, 1, 3, 4, 5, 6, 7}},
  };
  // The cases carry state. The third swaps effects 5 and 6, and the fourth moves 6 back down,
  // restoring the default order before the last case swaps rows 0 and 1.
  for (const Case& c : cases) {
    ClickRow(c.row);
    Click(Chain(c.button));
    std::vector<int> rows = Rows();
    EXPECT_EQ(std::vector<int>(rows.begin(), rows.begin() + 7), c.firstRows) << c.row;
    EXPECT_EQ(SelectedRow(), c.selectedAfter) << c.row;
    const FxSettingsRecord r = Get();
    // After each move the engine's chain bytes must equal the rows as listed.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.chainOrder[i], rows[i]) << "byte " << 493 + i;
  }
}

TEST_F(FxWindowTest, AMovedRowKeepsItsOnLook) {
  Show();
  // Switches on effect 6, then moves its row down one place, so it sits at row 6 and stays
  // selected.
  Click(Chain(IDC_CHAIN_SW_AM));
  ClickRow(RowOf(6));
  Click(Chain(IDC_CHAIN_DOWN));
  const int row = RowOf(6);
  EXPECT_EQ(row, 6);
  EXPECT_EQ(SelectedRow(), 6);
  Deselect();
  EXPECT_EQ(RowImage(row), 0);
  EXPECT_EQ(Cell(row, 2), "有效");
  EXPECT_EQ(CellBack(row, 0), kOnBack);
  EXPECT_EQ(CellBack(5, 0), kStartSkin) << "the row it passed stays off";
}

// Compressor and amplitude modulation do not commute, so moving one above the other changes what
// the engine makes of a block, and it makes what a record with that order makes.
TEST_F(FxWindowTest, TheMovedOrderIsTheOrderTheEngineRuns) {
  // 4096 stereo frames of a 440 Hz sine at amplitude 20000. change takes a byte count, so the size
  // is doubled.
  auto run = [&] {
    std::vector<short> pcm(4096 * 2);
    for (size_t i = 0; i < pcm.size(); i += 2)
      pcm[i] = pcm[i + 1] = static_cast<short>(20000 * std::sin(2 * M_PI * 440 * (i / 2) / 44100.0));
    lib().change(pcm.data(), static_cast<int>(pcm.size() * 2));
    return pcm;
  };
  // Each init resets the flags and the order. The two switches then turn on compressor and
  // amplitude modulation through the page.
  auto restart = [&] {
    lib().init(44100, 2, 1);
    Pump();
    Click(Chain(IDC_CHAIN_SW_COMPRESSOR));
    Click(Chain(IDC_CHAIN_SW_AM));
  };
  restart();
  const std::vector<short> listed = run();
  restart();
  // Effect 6 starts at row 5. Five moves up put it at the top.
  ClickRow(RowOf(6));
  for (int i = 0; i < 5; ++i) Click(Chain(IDC_CHAIN_UP));
  ASSERT_EQ(Rows()[0], 6);
  const std::vector<short> moved = run();
  EXPECT_NE(moved, listed);

  // The same order and flags given by a record must produce the same samples as the moved list.
  lib().init(44100, 2, 1);
  FxSettingsRecord r = Get();
  r.compOn = r.modOn = 1;
  const uint8_t order[16] = {6, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::memcpy(r.chainOrder, order, 16);
  lib().set(r);
  EXPECT_EQ(run(), moved);
  EXPECT_EQ(Rows()[0], 6) << "the list shows what the record set";
}

TEST_F(FxWindowTest, SortingByAColumnMakesTheSortedOrderTheChainOrder) {
  Show();
  // list_ is the fixture's list view. Its header control receives the column clicks.
  HWND header = reinterpret_cast<HWND>(SendMessageA(list_, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  RECT first{};
  SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  POINT p{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
  ClientToScreen(header, &p);
  ClickScreen(p);  // ascending by number: the order it already has
  ClickScreen(p);  // descending
  std::vector<int> expected = DefaultRows();
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(Rows(), expected);
  const FxSettingsRecord r = Get();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(r.chainOrder[i], expected[i]) << i;
}

// The host window that the chain page reports to.
class Host {
 public:
  // The class is registered only if it does not exist yet, since more than one Host is made in the
  // same process.
  Host() {
    WNDCLASSA wc{};
    if (!GetClassInfoA(nullptr, "TelquaTestHost", &wc)) {
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "TelquaTestHost";
      RegisterClassA(&wc);
    }
    hwnd = CreateWindowExA(0, "TelquaTestHost", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Notices is static and shared by every Host, so each new host starts it empty.
    Notices().clear();
  }
  ~Host() { DestroyWindow(hwnd); }
  // Static because Proc, a static window procedure, has no Host object to store into.
  static std::vector<std::pair<WPARAM, LPARAM>>& Notices() {
    static std::vector<std::pair<WPARAM, LPARAM>> notices;
    return notices;
  }
  HWND hwnd;

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kHostNotify) {
      Notices().emplace_back(wParam, lParam);
      return 0;
    }
    return DefWindowProcA(h, msg, wParam, lParam);
  }
};

// The host's display mode arranges the buttons one way when it is set and, below mode 1, another
// way when the window is then shown: setting it offers "播放" as well. (The about page's close
// button, which the two ways also differ in, has no window here: the effects window keeps its
// about page without one.)
TEST_F(FxWindowTest, DisplayModesChooseTheCommandButtons) {
  struct Look {
    bool shown;
    const char* text;
  };
  struct Case {
    int mode;
    bool thenShown;  // vemomix_setdisp(1) after vemomix_set_dispmode
    Look load, save, play, stop;
  } cases[] = {
      {0, false, {false, "载入"}, {true, "关闭"}, {true, "播放"}, {false, "停止"}},
      {0, true, {false, "载入"}, {true, "关闭"}, {false, "播放"}, {false, "停止"}},
      {1, false, {true, "放弃"}, {true, "确认"}, {true, "播放"}, {true, "停止"}},
      {1, true, {true, "放弃"}, {true, "确认"}, {true, "播放"}, {true, "停止"}},
      {2, false, {true, "载入"}, {true, "保存"}, {false, "播放"}, {false, "停止"}},
      {2, true, {true, "载入"}, {true, "保存"}, {false, "播放"}, {false, "停止"}},
      {-3, false, {false, "载入"}, {true, "关闭"}, {true, "播放"}, {false, "停止"}},
      {-3, true, {false, "载入"}, {true, "关闭"}, {false, "播放"}, {false, "停止"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << (c.thenShown ? ", then shown" : ""));
    // setdisp(0) first, so each case starts with the window hidden.
    lib().setdisp(0);
    lib().set_dispmode(c.mode);
    EXPECT_EQ(lib().get_dispstatus(), 0) << "the mode alone shows nothing";
    if (c.thenShown) Show();
    const std::pair<int, Look> looks[] = {
        {IDC_CHAIN_LOAD, c.load}, {IDC_CHAIN_SAVE, c.save}, {IDC_CHAIN_PLAY, c.play}, {IDC_CHAIN_STOP, c.stop}};
    for (const auto& [id, look] : looks) {
      HWND b = Chain(id);
      // The button's own WS_VISIBLE style is tested rather than IsWindowVisible, which would read
      // false for every button while the window is hidden.
      EXPECT_EQ(HasStyle(b, WS_VISIBLE), look.shown) << "button " << id;
      // Text is compared only for buttons that are shown.
      if (look.shown) {
        EXPECT_EQ(TextOf(b), look.text) << "button " << id;
      }
    }
  }
}

TEST_F(FxWindowTest, CommandButtonsHideTheWindowAndNotifyTheHostInModeOne) {
  Host host;
  // The host window is given as main window so the page's notices reach Host::Proc.
  lib().set_mainwnd(host.hwnd);
  struct Case {
    int mode;
    int button;
    bool hides;
    LPARAM notice;  // 0: none
  } cases[] = {
      {1, IDC_CHAIN_LOAD, true, 1}, {1, IDC_CHAIN_SAVE, true, 2}, {1, IDC_CHAIN_PLAY, false, 3},
      {1, IDC_CHAIN_STOP, false, 4}, {0, IDC_CHAIN_SAVE, true, 0}, {2, IDC_CHAIN_SAVE, true, 0},
      {2, IDC_CHAIN_LOAD, false, 0},
  };
  for (const Case& c : cases) {
    // Cleared per case, so each case sees only the notice its own click sent.
    Host::Notices().clear();
    lib().set_dispmode(c.mode);
    Show();
    Click(Chain(c.button));
    EXPECT_EQ(IsWindowVisible(window_) == FALSE, c.hides) << c.mode << "/" << c.button;
    // The status reads 0 when the click hid the window and 1 when it stayed shown.
    EXPECT_EQ(lib().get_dispstatus(), c.hides ? 0 : 1) << c.mode << "/" << c.button;
    if (c.notice == 0) {
      EXPECT_TRUE(Host::Notices().empty()) << c.mode << "/" << c.button;
    } else {
      ASSERT_EQ(Host::Notices().size(), 1u) << c.mode << "/" << c.button;
      // Every notice carries 9999 in wParam. lParam names the button, 1 to 4, in mode 1.
      EXPECT_EQ(Host::Notices()[0].first, 9999u);
      EXPECT_EQ(Host::Notices()[0].second, c.notice);
    }
  }
}

TEST_F(FxWindowTest, SetRebuildsTheRowsFromTheRecordsOrderBytes) {
  FxSettingsRecord r = Get();
  r.pitchOn = 1;
  // 0 and 20 are skipped and 3 is kept both times, so the list gets two rows for effect 3. Both
  // show as on, since pitch is on.
  const uint8_t order[16] = {3, 0, 3, 20};
  std::memcpy(r.chainOrder, order, 16);
  lib().set(r);
  EXPECT_EQ(Rows(), (std::vector<int>{3, 3}));
  EXPECT_EQ(Cell(0, 2), "有效");
  EXPECT_EQ(RowImage(1), 0);
  EXPECT_TRUE(Checked(Chain(IDC_CHAIN_SW_PITCH)));
  FxSettingsRecord back;
  std::memset(&back, 0xAA, sizeof back);
  lib().get(&back);
  EXPECT_EQ(back.chainOrder[0], 3);
  EXPECT_EQ(back.chainOrder[1], 3);
  // Only the two kept rows are written, and the third byte keeps the caller's 0xAA.
  EXPECT_EQ(back.chainOrder[2], 0xAA) << "bytes past the last row keep the caller's";
}

TEST_F(FxWindowTest, SetiirAndSetechoSetTheirSwitches) {
  lib().setiir(1);
  // 257 has low byte 1 and checks the echo switch. 256 has low byte 0 and clears it.
  lib().setecho(257);
  EXPECT_TRUE(Checked(Chain(IDC_CHAIN_SW_EQ)));
  EXPECT_TRUE(Checked(Chain(IDC_CHAIN_SW_ECHO)));
  lib().setecho(256);
  EXPECT_FALSE(Checked(Chain(IDC_CHAIN_SW_ECHO)));
  // The init at 32000 Hz clears every switch but leaves the equaliser switch enabled.
  lib().init(32000, 2, 0);
  EXPECT_TRUE(IsWindowEnabled(Chain(IDC_CHAIN_SW_EQ))) << "the equaliser runs at every rate, 32000 Hz too";
  EXPECT_FALSE(Checked(Chain(IDC_CHAIN_SW_EQ))) << "init clears every switch";
  lib().init(48000, 2, 0);
  EXPECT_TRUE(IsWindowEnabled(Chain(IDC_CHAIN_SW_EQ)));
}

}  // namespace
}  // namespace telquatest
