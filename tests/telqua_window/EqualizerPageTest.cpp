// The equaliser page through the library: band modes by rate, sliders and linked tuning into the
// engine, pre-gain and second pass, the presets with their file, and the name dialog.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/resources/TextFits.h"
#include "tests/telqua_window/FxWindowFixture.h"

namespace telquatest {
namespace {

// Typed text reaches the layer as UTF-8, whatever the program's own texts are.
#define U8(text) reinterpret_cast<const char*>(u8##text)

// Fixture that deletes the preset file in HostFolder before and after each test. Every test
// therefore starts with only the built-in presets.
class EqPageTest : public FxWindowTest {
 protected:
  void SetUp() override {
    // Removed before the base SetUp runs, so nothing in that SetUp can see a file left by another
    // test.
    std::remove((HostFolder::Get() / "vemoeqset.eq").c_str());
    FxWindowTest::SetUp();
  }
  void TearDown() override {
    // Removed after the base TearDown, so what the library wrote while closing down does not reach
    // the next test.
    FxWindowTest::TearDown();
    std::remove((HostFolder::Get() / "vemoeqset.eq").c_str());
  }
  // Shows the window on its equaliser tab.
  HWND OpenPage(int rate = 44100) {
    // An init whose third argument is 1, followed by Pump, lets the window's queued messages run
    // before the page is looked up.
    lib().init(rate, 2, 1);
    Pump();
    page_ = ShowEqPage();
    EXPECT_TRUE(page_ != nullptr && IsWindowVisible(page_));
    return page_;
  }
  // Finds a control by its id anywhere under the page. page_ must have been set by OpenPage first.
  HWND Eq(int id) const { return FindDescendant(page_, id); }
  // Band 0 has its own id. Band b above 0 uses 3003 + 2*b, so band 4 is 3011, and the labels in
  // BandLabelsOfEveryModeStayApart use the ids one above.
  HWND BandSlider(int band) const { return Eq(band == 0 ? IDC_EQ_BAND0 : 3003 + 2 * band); }
  int Position(HWND slider) const { return static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0)); }
  int PresetCount() const { return static_cast<int>(SendMessageA(Eq(IDC_EQ_PRESETS), CB_GETCOUNT, 0, 0)); }
  // Focus by a click on the thumb (it stays where it is), then a key.
  void KeyOnSlider(HWND slider, UINT vk) {
    // A click at the thumb's centre gives the slider focus without moving its position. The key
    // then does the moving.
    RECT thumb{};
    SendMessageA(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    POINT p{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    ClientToScreen(slider, &p);
    ClickScreen(p);
    PressKey(vk);
    Pump();
  }
  // Opens the list, goes to the first item with Home, moves down item times, and picks with
  // Return.
  void ChoosePreset(int item) {
    Click(Eq(IDC_EQ_PRESETS));
    PressKey(VK_HOME);
    for (int i = 0; i < item; ++i) PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    Pump();
  }
  // A click on a button whose handler runs a modal dialog: the keys after it are queued first, so
  // that the dialog's own loop takes them.
  void ClickThenKeys(HWND button, const std::vector<std::pair<const char*, UINT>>& input) {
    const POINT p = CentreOf(button);
    const DWORD time = NextClickTime();
    TestInputMouseMove(p.x, p.y, time);
    TestInputMouseButton(p.x, p.y, 0, true, time);
    // The release is stamped 50 ms after the press, with the same time source as the press.
    TestInputMouseButton(p.x, p.y, 0, false, time + 50);
    for (const auto& [text, vk] : input) {
      if (text != nullptr) TestInputText(text);
      if (vk != 0) PressKey(vk);
    }
    // A single Pump runs the handler, and its dialog's loop consumes the queued input.
    Pump();
  }
  void SavePreset(const char* utf8Name) {
    // Types the name, moves focus with Tab, and presses the focused button with Space. The cases
    // that follow show this path saves.
    ClickThenKeys(Eq(IDC_EQ_SAVE), {{utf8Name, VK_TAB}, {nullptr, VK_SPACE}});
  }

  // Set by OpenPage. Every Eq lookup searches under it.
  HWND page_ = nullptr;
};

// At 11025 and 22050 Hz only the 10-band mode is enabled, and band 9's label reads 5.5K and 11K.
// At 44100 and 48000 Hz all four modes are enabled and it reads 16K.
TEST_F(EqPageTest, BandModesAndLabelsFollowTheRate) {
  struct Case {
    int rate;
    bool wideModes;
    const char* top;  // label of band 9
  } cases[] = {{11025, false, "5.5K"}, {22050, false, "11K"}, {44100, true, "16K"}, {48000, true, "16K"}};
  for (const Case& c : cases) {
    OpenPage(c.rate);
    Click(Eq(IDC_EQ_BANDS10));  // lays the page out for the rate
    EXPECT_TRUE(IsWindowEnabled(Eq(IDC_EQ_BANDS10))) << c.rate;
    for (int id : {IDC_EQ_BANDS15, IDC_EQ_BANDS25, IDC_EQ_BANDS31})
      EXPECT_EQ(IsWindowEnabled(Eq(id)) != FALSE, c.wideModes) << c.rate << " " << id;
    // Labels take two ids per band, so band 9's label is the first label id plus 18.
    EXPECT_EQ(TextOf(Eq(IDC_EQ_FIRST_LABEL + 18)), c.top) << c.rate;
    EXPECT_TRUE(IsWindowVisible(BandSlider(9)));
    EXPECT_FALSE(IsWindowVisible(BandSlider(10)));
  }
}

// The cases end on the 10-band mode, so the last case also checks the switch back to eight
// presets.
TEST_F(EqPageTest, BandModeButtonsLayOutTheirBandsAndListTheirPresets) {
  OpenPage();
  EXPECT_EQ(PresetCount(), 8) << "10-band: its default and the seven named built-ins";
  struct Case {
    int button, bands, rows;
  } cases[] = {{IDC_EQ_BANDS15, 15, 1}, {IDC_EQ_BANDS25, 25, 2}, {IDC_EQ_BANDS31, 31, 2}, {IDC_EQ_BANDS10, 10, 1}};
  for (const Case& c : cases) {
    Click(Eq(c.button));
    const FxSettingsRecord r = Get();
    EXPECT_EQ(r.eqPreset.bandCount, c.bands);
    // Modes other than 10 bands list a single preset here, because no user presets exist.
    EXPECT_EQ(PresetCount(), c.bands == 10 ? 8 : 1) << c.bands;
    for (int b = 0; b < 31; ++b) EXPECT_EQ(IsWindowVisible(BandSlider(b)) != FALSE, b < c.bands) << c.bands << " " << b;
    RECT first{}, last{};
    GetWindowRect(BandSlider(0), &first);
    GetWindowRect(BandSlider(c.bands - 1), &last);
    // A two-row layout is recognised by the last slider sitting lower than the first.
    EXPECT_EQ(last.top > first.top, c.rows == 2) << c.bands;
    // Position 25 is where a band at 0 dB sits. The delete test expects the same position after
    // the sliders reset.
    EXPECT_EQ(Position(BandSlider(0)), 25);
    for (int id : {IDC_EQ_BANDS10, IDC_EQ_BANDS15, IDC_EQ_BANDS25, IDC_EQ_BANDS31})
      EXPECT_EQ(Checked(Eq(id)), id == c.button) << c.bands;
  }
}

// "1.25K1.6K": with 31 bands the labels stand closer than their texts are wide, unless the labels
// are set smaller.
TEST_F(EqPageTest, BandLabelsOfEveryModeStayApart) {
  OpenPage();
  // Ends on 10 bands again, so label sizes are also checked after going back from 31.
  const std::pair<int, int> modes[] = {
      {IDC_EQ_BANDS10, 10}, {IDC_EQ_BANDS15, 15}, {IDC_EQ_BANDS25, 25}, {IDC_EQ_BANDS31, 31}, {IDC_EQ_BANDS10, 10}};
  for (const auto& [button, bands] : modes) {
    Click(Eq(button));
    std::vector<HWND> labels;
    for (int b = 0; b < bands; ++b) labels.push_back(Eq(3004 + 2 * b));
    // Each label pair that RunTogether reports adds a failure, and the loop goes on to the other
    // modes.
    for (const textfits::Misfit& m : textfits::RunTogether(labels))
      ADD_FAILURE() << bands << " bands: label " << m.id << " \"" << m.text << "\" " << m.why;
  }
}

// "10频段缺省模式" and the longer built-in names show whole in the closed preset box.
TEST_F(EqPageTest, ThePresetBoxShowsEachNameWhole) {
  OpenPage();
  // The callback chooses each item in turn through the keyboard, so the closed box shows that
  // item's name.
  textfits::ExpectEachItemWhole(Eq(IDC_EQ_PRESETS), RGB(255, 255, 0), [this](int item) { ChoosePreset(item); });
}

TEST_F(EqPageTest, SlidersLinkedTuningPreGainAndSecondPassReachTheEngine) {
  OpenPage();
  KeyOnSlider(BandSlider(4), VK_HOME);  // +20 dB
  FxSettingsRecord r = Get();
  EXPECT_EQ(r.eqPreset.gainDb[4], 20);
  EXPECT_EQ(r.eqPreset.gainDb[5], 0) << "linked tuning is off";
  // With linked tuning on, moving band 0 to +20 also sets band 1 to 15 and band 2 to 10, and moves
  // their sliders to 6 and 12.
  Click(Eq(IDC_EQ_LINKED));
  KeyOnSlider(BandSlider(0), VK_HOME);
  r = Get();
  EXPECT_EQ(r.eqPreset.gainDb[0], 20);
  EXPECT_EQ(r.eqPreset.gainDb[1], 15);
  EXPECT_EQ(r.eqPreset.gainDb[2], 10);
  EXPECT_EQ(Position(BandSlider(1)), 6);
  EXPECT_EQ(Position(BandSlider(2)), 12);
  // End takes the pre-gain slider to its far end, which the engine stores as 24.
  KeyOnSlider(Eq(IDC_EQ_PREGAIN), VK_END);
  EXPECT_EQ(Get().eqPreGainPos, 24);
  Click(Eq(IDC_EQ_SECOND_PASS));
  EXPECT_EQ(Get().eqSecondPass, 1);
  // A new initialisation puts everything back.
  lib().init(44100, 2, 0);
  r = Get();
  EXPECT_EQ(r.eqPreset.gainDb[0], 0);
  EXPECT_EQ(r.eqSecondPass, 0);
  // The pre-gain slider goes back to 12, the eqPreGainPos default after init.
  EXPECT_EQ(Position(Eq(IDC_EQ_PREGAIN)), 12);
  EXPECT_FALSE(Checked(Eq(IDC_EQ_LINKED)));
}

TEST_F(EqPageTest, ChoosingRockSetsItsGainsAndSliders) {
  OpenPage();
  // Item 2 is the Rock preset. Item 0 is the 10-band default.
  ChoosePreset(2);
  const FxSettingsRecord r = Get();
  const int rock[10] = {8, 6, -6, 8, -2, 4, 8, 10, 10, 10};
  for (int b = 0; b < 10; ++b) EXPECT_EQ(r.eqPreset.gainDb[b], rock[b]) << b;
  // Band 2's -6 dB sits at position 32, and band 7's +10 dB at 12.
  EXPECT_EQ(Position(BandSlider(2)), 32);
  EXPECT_EQ(Position(BandSlider(7)), 12);
}

// vemomix_set moves the page: band mode and its button, the preset list, sliders, pre-gain, second pass.
TEST_F(EqPageTest, ASettingsRecordShowsOnThePage) {
  // set alone, with no click, must move every part of the page to match the record.
  OpenPage();
  FxSettingsRecord r = Get();
  r.eqPreset.bandCount = 15;
  for (int b = 0; b < 15; ++b) r.eqPreset.gainDb[b] = b - 7;
  r.eqPreGainPos = 20;
  r.eqSecondPass = 1;
  lib().set(r);
  EXPECT_TRUE(Checked(Eq(IDC_EQ_BANDS15)));
  EXPECT_FALSE(Checked(Eq(IDC_EQ_BANDS10)));
  // A 15-band record lists one preset, as with the 15-band button.
  EXPECT_EQ(PresetCount(), 1);
  EXPECT_TRUE(IsWindowVisible(BandSlider(14)));
  EXPECT_EQ(Position(BandSlider(0)), 33);   // -7 dB
  EXPECT_EQ(Position(BandSlider(14)), 16);  // +7 dB
  EXPECT_EQ(Position(Eq(IDC_EQ_PREGAIN)), 20);
  EXPECT_TRUE(Checked(Eq(IDC_EQ_SECOND_PASS)));
}

// The WaWa, bass and vibrato values exist before any page window and survive an initialisation.
TEST_F(EqPageTest, WahBassValuesHaveTheirDefaultsFromTheStart) {
  // close, begin and Reopen give a library state with no page window yet.
  lib().close();
  lib().begin();
  Reopen();
  FxSettingsRecord r = Get();
  const int expected[8] = {25, 30, 70, 30, 200, 12, 20, 25};
  const int got[8] = {r.wahFreq, r.wahOffset, r.wahDepth, r.wahFeedback, r.bassFreqHz, r.bassGainDb,
                      r.vibratoFreq, r.vibratoDepth};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], expected[i]) << i;
  // The bass gain set here still reads 30 after a later init at 22050 Hz mono. That init does not
  // reset these values the way it resets the equaliser.
  lib().init(44100, 2, 0);
  r.bassGainDb = 30;
  lib().set(r);
  lib().init(22050, 1, 0);
  EXPECT_EQ(Get().bassGainDb, 30);
}

// Reads the whole file as raw bytes. A file that is missing gives an empty vector.
std::vector<char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(EqPageTest, ASavedPresetIsWrittenBesideTheLibraryAndReadAgainAtTheNextStart) {
  OpenPage();
  Click(Eq(IDC_EQ_BANDS15));
  KeyOnSlider(BandSlider(3), VK_HOME);
  SavePreset(U8("我的十五"));
  EXPECT_EQ(PresetCount(), 2);
  const std::vector<char> file = FileBytes(HostFolder::Get() / "vemoeqset.eq");
  // The file is expected to be exactly 196 bytes and to start with the saved record.
  ASSERT_EQ(file.size(), 196u);
  EqPresetRecord saved;
  std::memcpy(&saved, file.data(), sizeof saved);
  EXPECT_STREQ(saved.name, "我的十五");
  EXPECT_EQ(saved.bandCount, 15);
  EXPECT_EQ(saved.gainDb[3], 20);
  EXPECT_EQ(saved.builtIn, 0);

  // Given up, or refused (a built-in's name, then an empty one): nothing more is saved.
  ClickThenKeys(Eq(IDC_EQ_SAVE), {{U8("不要"), VK_TAB}, {nullptr, VK_TAB}, {nullptr, VK_SPACE}});
  ClickThenKeys(Eq(IDC_EQ_SAVE), {{U8("Rock摇滚模式"), VK_TAB}, {nullptr, VK_SPACE}, {nullptr, VK_RETURN},
                                  {nullptr, VK_ESCAPE}});
  ClickThenKeys(Eq(IDC_EQ_SAVE), {{nullptr, VK_TAB}, {nullptr, VK_SPACE}, {nullptr, VK_RETURN},
                                  {nullptr, VK_ESCAPE}});
  EXPECT_EQ(PresetCount(), 2);
  EXPECT_EQ(FileBytes(HostFolder::Get() / "vemoeqset.eq").size(), 196u);

  // Closing and reopening makes the library read the file again. The saved 15-band preset must
  // come back after the built-ins.
  lib().close();
  lib().begin();
  Reopen();
  OpenPage();
  Click(Eq(IDC_EQ_BANDS15));
  EXPECT_EQ(PresetCount(), 2) << "read again after the built-ins";
  Click(Eq(IDC_EQ_BANDS10));
  EXPECT_EQ(PresetCount(), 8);
}

// Deleting a built-in is refused and the count stays 9. The saved preset, item 8 after the eight
// 10-band entries, is deleted once Return confirms.
TEST_F(EqPageTest, BuiltInsCannotBeDeletedAndUserPresetsCanOnceConfirmed) {
  OpenPage();
  SavePreset(U8("删除我"));
  ASSERT_EQ(PresetCount(), 9);
  ChoosePreset(4);  // a built-in
  ClickThenKeys(Eq(IDC_EQ_DELETE), {{nullptr, VK_RETURN}});
  EXPECT_EQ(PresetCount(), 9);
  ChoosePreset(8);
  ClickThenKeys(Eq(IDC_EQ_DELETE), {{nullptr, VK_RETURN}});  // "是"
  EXPECT_EQ(PresetCount(), 8);
  // After the delete the selection returns to item 0.
  EXPECT_EQ(SendMessageA(Eq(IDC_EQ_PRESETS), CB_GETCURSEL, 0, 0), 0);
  // Size 0 holds whether the file was emptied or removed.
  EXPECT_EQ(FileBytes(HostFolder::Get() / "vemoeqset.eq").size(), 0u);
  for (int b = 0; b < 10; ++b) EXPECT_EQ(Position(BandSlider(b)), 25) << b;
}

// Zero-initialised, with at most size - 1 name bytes copied, so the name always ends in a zero.
// Band 0 gets 6 dB.
EqPresetRecord Record(const char* name, int bands, std::uint8_t builtIn = 0) {
  EqPresetRecord r{};
  std::strncpy(r.name, name, sizeof r.name - 1);
  r.bandCount = bands;
  r.gainDb[0] = 6;
  r.builtIn = builtIn;
  return r;
}

// Raw bytes of the records followed by extra 'x' bytes, which make a partial last record when
// extra is not 0.
std::string Bytes(const std::vector<EqPresetRecord>& records, size_t extra = 0) {
  std::string out(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(EqPresetRecord));
  out.append(extra, 'x');
  return out;
}

// Preset files as they may come: each is read safely, listed by band count, and what a save writes
// back follows from what was read.
TEST_F(EqPageTest, PresetFilesAreReadSafely) {
  EqPresetRecord unterminated = Record("", 10);
  // Fills the name field with no terminating zero.
  for (int i = 0; i < 32; ++i) std::memcpy(unterminated.name + 2 * i, "音", 2);  // 64 bytes, no zero
  std::vector<EqPresetRecord> many(300, Record("多", 10));
  // snprintf bounds each name to its field.
  for (size_t i = 0; i < many.size(); ++i) std::snprintf(many[i].name, sizeof many[i].name, "第%zu个", i);
  struct Case {
    const char* what;
    std::string file;
    int listed10, listed15;
    bool storeFull;
    size_t writtenBack;  // records in the file after the save
  } cases[] = {
      {"a short last record", Bytes({Record("一", 10), Record("二", 15)}, 50), 9, 2, false, 3},
      {"a name without its zero", Bytes({unterminated}), 9, 1, false, 2},
      {"a record marked built-in", Bytes({Record("内置的", 10, 1)}), 9, 1, false, 1},
      {"an unknown band count", Bytes({Record("七", 7)}), 8, 1, false, 2},
      {"more records than the store holds", Bytes(many), 8 + 244, 1, true, 300},
      {"an empty file", std::string(), 8, 1, false, 1},
  };
  for (const Case& c : cases) {
    {
      // The inner scope closes the stream, so the bytes are on disk before the library is
      // reopened.
      std::ofstream out(HostFolder::Get() / "vemoeqset.eq", std::ios::binary | std::ios::trunc);
      out << c.file;
    }
    // close, begin and Reopen make the library read the file just written.
    lib().close();
    lib().begin();
    Reopen();
    OpenPage();
    EXPECT_EQ(PresetCount(), c.listed10) << c.what;
    Click(Eq(IDC_EQ_BANDS15));
    EXPECT_EQ(PresetCount(), c.listed15) << c.what;
    Click(Eq(IDC_EQ_BANDS10));
    // With the store full the save is refused. The extra Return dismisses the notice, and the file
    // keeps its 300 records.
    if (c.storeFull) {
      ClickThenKeys(Eq(IDC_EQ_SAVE), {{U8("新的"), VK_TAB}, {nullptr, VK_SPACE}, {nullptr, VK_RETURN}});
    } else {
      SavePreset(U8("新的"));
    }
    const std::vector<char> file = FileBytes(HostFolder::Get() / "vemoeqset.eq");
    EXPECT_EQ(file.size(), c.writtenBack * sizeof(EqPresetRecord)) << c.what;
    // A file too short to hold one record has no first name to check.
    if (file.size() < sizeof(EqPresetRecord)) continue;
    EqPresetRecord first;
    std::memcpy(&first, file.data(), sizeof first);
    // Bounded by the field size, so a name with no zero cannot read past the record.
    const size_t length = strnlen(first.name, sizeof first.name);
    EXPECT_LT(length, sizeof first.name) << c.what << ": every name written ends in the field";
    // A name with no zero of its own is written back cut to 62 bytes.
    if (std::string(c.what) == "a name without its zero") {
      EXPECT_EQ(length, 62u) << "cut at a whole character";
    }
  }
}

}  // namespace
}  // namespace telquatest
