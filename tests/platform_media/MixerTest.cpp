#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioTestEnv.h"
#include "FakeMixerCard.h"
#include "platform/media/Media.h"
#include "platform/user/User.h"

namespace {

HMIXEROBJ Obj(HMIXER mixer) {
  return reinterpret_cast<HMIXEROBJ>(mixer);
}

class MixerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (mixer_ != nullptr) mixerClose(mixer_);
    MixerUseCards({});
  }

  HMIXER Open(std::shared_ptr<FakeMixerCard> card) {
    card_ = std::move(card);
    MixerUseCards({card_});
    EXPECT_EQ(MMSYSERR_NOERROR, mixerOpen(&mixer_, 0, 0, 0, CALLBACK_NULL));
    return mixer_;
  }

  MIXERLINEA Destination() {
    MIXERLINEA line{};
    line.cbStruct = sizeof line;
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
    EXPECT_EQ(MMSYSERR_NOERROR, mixerGetLineInfo(Obj(mixer_), &line, MIXER_GETLINEINFOF_COMPONENTTYPE));
    return line;
  }

  MIXERLINEA Source(DWORD index) {
    MIXERLINEA line{};
    line.cbStruct = sizeof line;
    line.dwSource = index;
    EXPECT_EQ(MMSYSERR_NOERROR, mixerGetLineInfo(Obj(mixer_), &line, MIXER_GETLINEINFOF_SOURCE));
    return line;
  }

  // The one control of a line, by type; false when the line has none of that type.
  bool Control(DWORD lineId, DWORD type, MIXERCONTROLA* control) {
    MIXERLINECONTROLSA query{};
    query.cbStruct = sizeof query;
    query.dwLineID = lineId;
    query.dwControlType = type;
    query.cControls = 1;
    query.cbmxctrl = sizeof *control;
    query.pamxctrl = control;
    return mixerGetLineControls(Obj(mixer_), &query, MIXER_GETLINECONTROLSF_ONEBYTYPE) == MMSYSERR_NOERROR;
  }

  MMRESULT SetVolume(DWORD controlId, std::vector<DWORD> values) {
    std::vector<MIXERCONTROLDETAILS_UNSIGNED> v;
    for (DWORD x : values) v.push_back({x});
    MIXERCONTROLDETAILS d{};
    d.cbStruct = sizeof d;
    d.dwControlID = controlId;
    d.cChannels = static_cast<DWORD>(v.size());
    d.cbDetails = sizeof v[0];
    d.paDetails = v.data();
    return mixerSetControlDetails(Obj(mixer_), &d, MIXER_SETCONTROLDETAILSF_VALUE);
  }

  DWORD GetVolume(DWORD controlId) {
    MIXERCONTROLDETAILS_UNSIGNED v{};
    MIXERCONTROLDETAILS d{};
    d.cbStruct = sizeof d;
    d.dwControlID = controlId;
    d.cChannels = 1;
    d.cbDetails = sizeof v;
    d.paDetails = &v;
    EXPECT_EQ(MMSYSERR_NOERROR, mixerGetControlDetails(Obj(mixer_), &d, MIXER_GETCONTROLDETAILSF_VALUE));
    return v.dwValue;
  }

  MIXERCONTROLA Multiplexer() {
    MIXERCONTROLA mux{};
    EXPECT_TRUE(Control(Destination().dwLineID, MIXERCONTROL_CONTROLTYPE_MUX, &mux));
    return mux;
  }

  // Details of a uniform list control over one value per item.
  template <class Value>
  static MIXERCONTROLDETAILS ListDetails(const MIXERCONTROLA& control, std::vector<Value>& values) {
    MIXERCONTROLDETAILS d{};
    d.cbStruct = sizeof d;
    d.dwControlID = control.dwControlID;
    d.cChannels = 1;
    d.cMultipleItems = control.cMultipleItems;
    d.cbDetails = sizeof(Value);
    d.paDetails = values.data();
    return d;
  }

  // Chooses the recording source through the destination's multiplexer, as callers do.
  MMRESULT Choose(DWORD item) {
    const MIXERCONTROLA mux = Multiplexer();
    std::vector<MIXERCONTROLDETAILS_BOOLEAN> values(mux.cMultipleItems);
    values[item].fValue = 1;
    MIXERCONTROLDETAILS d = ListDetails(mux, values);
    return mixerSetControlDetails(Obj(mixer_), &d, MIXER_SETCONTROLDETAILSF_VALUE);
  }

  // The multiplexer's items as read back: which is chosen, and their names.
  std::vector<std::pair<bool, std::string>> Chosen() {
    const MIXERCONTROLA mux = Multiplexer();
    std::vector<MIXERCONTROLDETAILS_BOOLEAN> values(mux.cMultipleItems);
    std::vector<MIXERCONTROLDETAILS_LISTTEXTA> texts(mux.cMultipleItems);
    MIXERCONTROLDETAILS d = ListDetails(mux, values);
    EXPECT_EQ(MMSYSERR_NOERROR, mixerGetControlDetails(Obj(mixer_), &d, MIXER_GETCONTROLDETAILSF_VALUE));
    d = ListDetails(mux, texts);
    EXPECT_EQ(MMSYSERR_NOERROR, mixerGetControlDetails(Obj(mixer_), &d, MIXER_GETCONTROLDETAILSF_LISTTEXT));
    std::vector<std::pair<bool, std::string>> items;
    for (size_t i = 0; i < values.size(); ++i) items.emplace_back(values[i].fValue != 0, texts[i].szName);
    return items;
  }

  std::shared_ptr<FakeMixerCard> card_;
  HMIXER mixer_ = nullptr;
};

// Without a card that can record every caller sees "no mixer" and gets no handle.
TEST_F(MixerTest, ReportsNoMixer) {
  MixerElement master;
  master.name = "Master";
  auto playbackOnly = std::make_shared<FakeMixerCard>(std::vector<MixerElement>{master});
  for (const MixerCardList& cards : {MixerCardList{}, MixerCardList{playbackOnly}}) {
    MixerUseCards(cards);
    EXPECT_EQ(0u, mixerGetNumDevs());
    HMIXER mixer = reinterpret_cast<HMIXER>(&mixer);
    EXPECT_NE(MMSYSERR_NOERROR, mixerOpen(&mixer, 0, 0, 0, CALLBACK_WINDOW));
    EXPECT_EQ(nullptr, mixer);
    UINT id = 0;
    EXPECT_NE(MMSYSERR_NOERROR, mixerGetID(nullptr, &id, MIXER_OBJECTF_HWAVEIN));
    MIXERLINEA line{};
    line.cbStruct = sizeof(line);
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
    EXPECT_NE(MMSYSERR_NOERROR,
              mixerGetLineInfo(nullptr, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE));
  }
}

// Whatever the machine has (CI has no card), each mixer it reports opens and lists its lines.
TEST_F(MixerTest, TheSystemsCardsAreListedConsistently) {
  MixerUseSystemCards();
  const UINT count = mixerGetNumDevs();
  for (UINT id = 0; id < count; ++id) {
    ASSERT_EQ(MMSYSERR_NOERROR, mixerOpen(&mixer_, id, 0, 0, CALLBACK_NULL));
    const MIXERLINEA destination = Destination();
    EXPECT_GE(destination.cConnections, 1u);
    for (DWORD i = 0; i < destination.cConnections; ++i) EXPECT_NE('\0', Source(i).szName[0]);
    mixerClose(mixer_);
    mixer_ = nullptr;
  }
}

TEST_F(MixerTest, EachShapeOfCardGivesItsRecordingLines) {
  struct Line {
    std::string name;
    DWORD type;
    DWORD channels;
    bool volume;
  };
  struct Case {
    const char* shape;
    std::shared_ptr<FakeMixerCard> card;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"source choice", fake_cards::WithSourceChoice(),
       {{"Microphone", MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 2, true},
        {"Front Mic", MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 2, true},
        {"Line In", MIXERLINE_COMPONENTTYPE_SRC_LINE, 2, true}}},
      // "Capture" is the common volume of the inputs that have none of their own, not an input.
      {"switches", fake_cards::WithSwitches(),
       {{"Microphone", MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 1, true},
        {"Line In", MIXERLINE_COMPONENTTYPE_SRC_LINE, 2, true},
        {"CD", MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, 2, true},
        {"Aux", MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY, 2, true}}},
      {"single input", fake_cards::SingleInput(), {{"Microphone", MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 1, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    ASSERT_NE(nullptr, Open(c.card));
    EXPECT_EQ(1u, mixerGetNumDevs());
    const MIXERLINEA destination = Destination();
    EXPECT_EQ(c.lines.size(), destination.cConnections);
    EXPECT_EQ(1u, destination.cControls);  // the source choice
    for (DWORD i = 0; i < c.lines.size(); ++i) {
      const MIXERLINEA line = Source(i);
      EXPECT_EQ(c.lines[i].name, line.szName);
      EXPECT_EQ(c.lines[i].type, line.dwComponentType);
      EXPECT_EQ(c.lines[i].channels, line.cChannels);
      MIXERCONTROLA volume{};
      EXPECT_EQ(c.lines[i].volume, Control(line.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, &volume));
      EXPECT_EQ(0u, volume.Bounds.dwMinimum);
      EXPECT_EQ(65535u, volume.Bounds.dwMaximum);
    }
    mixerClose(mixer_);
    mixer_ = nullptr;
  }
}

TEST_F(MixerTest, ChoosingASourceMakesExactlyThatInputRecord) {
  Open(fake_cards::WithSourceChoice());
  ASSERT_EQ(MMSYSERR_NOERROR, Choose(2));
  EXPECT_EQ(2u, card_->Item("Input Source"));
  EXPECT_TRUE(card_->Switch("Capture"));  // the common capture is switched on with it
  const auto items = Chosen();
  ASSERT_EQ(3u, items.size());
  EXPECT_EQ((std::vector<std::pair<bool, std::string>>{
                {false, "Microphone"}, {false, "Front Mic"}, {true, "Line In"}}),
            items);
  mixerClose(mixer_);

  Open(fake_cards::WithSwitches());
  for (DWORD choice : {1u, 3u}) {
    ASSERT_EQ(MMSYSERR_NOERROR, Choose(choice));
    EXPECT_EQ(choice == 1, card_->Switch("Line"));
    EXPECT_EQ(choice == 3, card_->Switch("Aux"));
    EXPECT_FALSE(card_->Switch("Mic"));
    EXPECT_FALSE(card_->Switch("CD"));
    const auto chosen = Chosen();
    for (size_t i = 0; i < chosen.size(); ++i) EXPECT_EQ(i == choice, chosen[i].first) << i;
  }
}

// Volumes run 0..65535 whatever the card's range; one value sets every channel.
TEST_F(MixerTest, VolumesAreScaledToTheFullRangeBothWays) {
  Open(fake_cards::WithSwitches());
  struct Case {
    DWORD source;
    const char* element;
    DWORD value;
    long raw;
  };
  const Case cases[] = {
      {0, "Mic", 0, 0},          {0, "Mic", 65535, 15},    {0, "Mic", 30000, 7},
      {1, "Capture", 65535, 31}, {1, "Capture", 32768, 16}, {3, "Aux", 0, -10},
      {3, "Aux", 32768, 0},      {3, "Aux", 65535, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element + std::to_string(c.value));
    MIXERCONTROLA volume{};
    ASSERT_TRUE(Control(Source(c.source).dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, &volume));
    ASSERT_EQ(MMSYSERR_NOERROR, SetVolume(volume.dwControlID, {c.value}));
    EXPECT_EQ(c.raw, card_->Volume(c.element, 0));
    if (Source(c.source).cChannels == 2) {
      EXPECT_EQ(c.raw, card_->Volume(c.element, 1));
    }
  }
  // Reading gives the nearest step of the card's range.
  card_->SetRaw("Capture", 21, 21);
  MIXERCONTROLA volume{};
  ASSERT_TRUE(Control(Source(2).dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, &volume));
  EXPECT_EQ(44395u, GetVolume(volume.dwControlID));  // 21 / 31 of the range
  // Two values set the two channels apart; a value past the range is refused and writes nothing.
  ASSERT_EQ(MMSYSERR_NOERROR, SetVolume(volume.dwControlID, {0, 65535}));
  EXPECT_EQ(0, card_->Volume("Capture", 0));
  EXPECT_EQ(31, card_->Volume("Capture", 1));
  const int writes = card_->writes;
  EXPECT_EQ(MIXERR_INVALVALUE, SetVolume(volume.dwControlID, {65536}));
  EXPECT_EQ(writes, card_->writes);
}

TEST_F(MixerTest, AChangedControlIsToldToTheOpenersWindow) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "MixerTestNotice";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  card_ = fake_cards::SingleInput();
  MixerUseCards({card_});
  ASSERT_EQ(MMSYSERR_NOERROR,
            mixerOpen(&mixer_, 0, reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW));
  MIXERCONTROLA volume{};
  ASSERT_TRUE(Control(Source(0).dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, &volume));
  ASSERT_EQ(MMSYSERR_NOERROR, SetVolume(volume.dwControlID, {1000}));
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, window, MM_MIXM_CONTROL_CHANGE, MM_MIXM_CONTROL_CHANGE, PM_REMOVE));
  EXPECT_EQ(reinterpret_cast<WPARAM>(mixer_), msg.wParam);
  EXPECT_EQ(static_cast<LPARAM>(volume.dwControlID), msg.lParam);
  mixerClose(mixer_);
  mixer_ = nullptr;
  DestroyWindow(window);
}

TEST_F(MixerTest, HandlesAndIdsAreChecked) {
  Open(fake_cards::SingleInput());
  UINT id = 7;
  EXPECT_EQ(MMSYSERR_NOERROR, mixerGetID(Obj(mixer_), &id, MIXER_OBJECTF_HMIXER));
  EXPECT_EQ(0u, id);
  EXPECT_EQ(MMSYSERR_BADDEVICEID, mixerGetID(reinterpret_cast<HMIXEROBJ>(1), &id, MIXER_OBJECTF_MIXER));
  HMIXER second = nullptr;
  EXPECT_EQ(MMSYSERR_BADDEVICEID, mixerOpen(&second, 1, 0, 0, CALLBACK_NULL));
  // The wave-in device records through the default card, the first mixer.
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  HWAVEIN waveIn = nullptr;
  ASSERT_EQ(MMSYSERR_NOERROR, waveInOpen(&waveIn, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL));
  id = 7;
  EXPECT_EQ(MMSYSERR_NOERROR, mixerGetID(reinterpret_cast<HMIXEROBJ>(waveIn), &id, MIXER_OBJECTF_HWAVEIN));
  EXPECT_EQ(0u, id);
  waveInClose(waveIn);
  EXPECT_EQ(MMSYSERR_INVALHANDLE, mixerGetID(reinterpret_cast<HMIXEROBJ>(waveIn), &id, MIXER_OBJECTF_HWAVEIN));
  // A closed handle is dead for every call.
  ASSERT_EQ(MMSYSERR_NOERROR, mixerClose(mixer_));
  EXPECT_EQ(MMSYSERR_INVALHANDLE, mixerClose(mixer_));
  MIXERLINEA line{};
  line.cbStruct = sizeof line;
  EXPECT_EQ(MMSYSERR_INVALHANDLE, mixerGetLineInfo(Obj(mixer_), &line, MIXER_OBJECTF_HMIXER));
  mixer_ = nullptr;
}

}  // namespace
