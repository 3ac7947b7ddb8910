// The pages of the main window. Each page class comes with its own work; until it exists its
// slot makes an empty skinned page from the page's template. Adding a page is changing the
// maker of its slot in MainWindowPages.cpp.
#pragma once

#include <memory>
#include <span>

#include "pagebase/PageBase.h"

enum class PageRole { Music, VoiceClip, Mix, Settings, Speech, ProducedAds };
inline constexpr int kPageRoleCount = 6;

struct MainPageSlot {
  PageRole role;
  UINT templateId;
  const char* tabText;  // null: the page object exists but its window is never made
  int tabImage;         // index in the tab image list
  std::unique_ptr<CPageBase> (*make)();
};

// In the order the main window constructs the pages; the tabs follow kMainTabOrder.
std::span<const MainPageSlot> MainWindowPages();
// Roles of the tabs from left to right.
inline constexpr PageRole kMainTabOrder[] = {PageRole::Music, PageRole::ProducedAds, PageRole::Mix,
                                             PageRole::Settings};

template <class Page>
std::unique_ptr<CPageBase> MakePage() {
  return std::make_unique<Page>();
}
