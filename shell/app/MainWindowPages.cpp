/*
 * Lists the main window's pages in the order they are constructed. Each slot pairs a role and
 * dialog template with its tab text, tab image index and maker function, and a page without its
 * own class gets a placeholder page built from the slot's template.
 */
#include "shell/app/MainWindowPages.h"

#include "pages/AdListDlg.h"
#include "pages/MixOutputPage.h"
#include "pages/PlaceholderPage.h"
#include "pages/SettingsPage.h"
#include "resources/Orvane/OrvaneIds.h"

namespace {

// The template id is a template parameter so that each placeholder maker is a separate
// argument-less function that fits the slot's plain function pointer.
template <UINT TemplateId>
std::unique_ptr<CPageBase> Placeholder() {
  return std::make_unique<CPlaceholderPage>(TemplateId);
}

// Slots with null tab text and image -1 get no tab.
const MainPageSlot kPages[] = {
    {PageRole::Music, IDD_MUSIC_PAGE, "背景音乐 ", 0, &Placeholder<IDD_MUSIC_PAGE>},
    {PageRole::VoiceClip, IDD_VOICE_CLIP_PAGE, nullptr, -1, &Placeholder<IDD_VOICE_CLIP_PAGE>},
    {PageRole::Mix, IDD_MIX_PAGE, "广告合成输出 ", 3, &MakePage<CMixOutputPage>},
    {PageRole::Settings, IDD_SETTINGS_PAGE, "设置  ", 4, &MakePage<CSettingsPage>},
    {PageRole::Speech, IDD_TTS_PAGE, nullptr, -1, &Placeholder<IDD_TTS_PAGE>},
    {PageRole::ProducedAds, IDD_AD_LIST_PAGE, "广告制作 ", 1, &MakePage<CAdListDlg>},
};

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const MainPageSlot> MainWindowPages() { return kPages; }
