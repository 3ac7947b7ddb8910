// Pages that stand in for the ones built elsewhere: each serves its port and records what the
// main window asked of it, and has a status line 1007 as the real pages do.
#pragma once

#include <string>
#include <vector>

#include "pages/PagePorts.h"
#include "pages/PlaceholderPage.h"
#include "resources/Orvane/OrvaneIds.h"
#include "shell/app/MainWindowPages.h"

namespace apptest {

// A page with one static control, created at dialog init under IDC_PAGE_STATUS, that StatusText
// reads back; it also counts how often the main window reported that it was closing.
class StatusPage : public CPageBase {
 public:
  using CPageBase::CPageBase;
  std::string StatusText() const {
    // Zeroed, so a failed read returns an empty string; GetDlgItemTextA cuts longer text to 255
    // characters plus the terminator.
    char text[256] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_PAGE_STATUS, text, sizeof text);
    return text;
  }
  // The key tests expect 1 after a close that goes through and 0 when the close is refused.
  int closings = 0;
  void OnMainWindowClosing() override { ++closings; }

 protected:
  BOOL OnInitDialog() override {
    // The base init runs first, so m_hWnd is valid before the static is made its child; returning
    // TRUE lets the dialog manager set the first focus.
    CPageBase::OnInitDialog();
    ::CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 4, 4, 300, 20, m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PAGE_STATUS)), nullptr, nullptr);
    return TRUE;
  }
};

class FakeAdsPage : public StatusPage, public IProducedAdsPort {
 public:
  FakeAdsPage() : StatusPage(IDD_AD_LIST_PAGE) {}
  // Records the path and reports 0; it leaves count as it is, so ProducedAdCount never follows the
  // adds.
  int AddProducedAd(const char* path) override {
    added.push_back(path);
    return 0;
  }
  void SelectAsVoice(int index) override { selected.push_back(index); }
  // Set by the test, e.g. 3, so that showing the newest ad selects index 2.
  int ProducedAdCount() const override { return count; }
  std::vector<std::string> added;
  std::vector<int> selected;
  int count = 0;
};

class FakeMixPage : public StatusPage, public IMixOutputPort {
 public:
  FakeMixPage() : StatusPage(IDD_MIX_PAGE) {}
  void UseSession(MixSession&) override {}
  void ShowMix() override { ++shown; }
  void SetOutputPath(const char* path) override { output = path; }
  CString OutputPath() const override { return output.c_str(); }
  // Always false, so no mix ever counts as running.
  bool IsRunning() const override { return false; }
  std::string output;
  int shown = 0;
};

class FakeSpeechPage : public StatusPage, public ISpeechTextPort {
 public:
  FakeSpeechPage() : StatusPage(IDD_TTS_PAGE) {}
  CString SpeechText() const override { return text.c_str(); }
  void TakeSpeechClip(const char* path) override { clips.push_back(path); }
  std::string text;
  std::vector<std::string> clips;
};

// For the fake pages, which pick their own dialog id in their constructors.
template <class Page>
std::unique_ptr<CPageBase> Make() {
  return std::make_unique<Page>();
}

// The id is a template argument, so each slot gets its own argument-free factory that builds a
// plain StatusPage.
template <UINT Id>
std::unique_ptr<CPageBase> MakeStatusPage() {
  return std::make_unique<StatusPage>(Id);
}

// Each slot's factory fixes the class that PageOf casts to later, so a test must ask for the class
// its role builds here or the reference dynamic_cast throws std::bad_cast; the slots are not
// listed in the order of their fourth field, and two slots carry nullptr and -1 there.
inline const MainPageSlot kFakePages[] = {
    {PageRole::Music, IDD_MUSIC_PAGE, "背景音乐 ", 0, &MakeStatusPage<IDD_MUSIC_PAGE>},
    {PageRole::VoiceClip, IDD_VOICE_CLIP_PAGE, nullptr, -1, &MakeStatusPage<IDD_VOICE_CLIP_PAGE>},
    {PageRole::Mix, IDD_MIX_PAGE, "广告合成输出 ", 3, &Make<FakeMixPage>},
    {PageRole::Settings, IDD_SETTINGS_PAGE, "设置  ", 4, &MakeStatusPage<IDD_SETTINGS_PAGE>},
    {PageRole::Speech, IDD_TTS_PAGE, nullptr, -1, &Make<FakeSpeechPage>},
    {PageRole::ProducedAds, IDD_AD_LIST_PAGE, "广告制作 ", 1, &Make<FakeAdsPage>},
};

}  // namespace apptest
