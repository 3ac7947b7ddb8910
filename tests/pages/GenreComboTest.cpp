// The genre box is filled in the window code from the tag reader's list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pages/GenreCombo.h"
#include "platform/Platform.h"

namespace {

TEST(GenreComboTest, ListsEveryGenreWithItsIndexAndSelectsTheFirstGenreItem) {
  // The last argument 0 keeps any video driver already set and only falls back to offscreen.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  HWND combo = CreateWindowExA(0, WC_COMBOBOX, "", WS_POPUP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 0, 200, 200,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  CId3v1Tag tag;
  // A default-constructed tag is enough to fill the box; the call returns 1 here.
  EXPECT_EQ(FillGenreCombo(combo, tag), 1);
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), kId3GenreCount);
  const struct {
    int item;
    const char* name;
  } cases[] = {{0, "Blues"},
               {12, "Other"},
               {93, g_id3Genres[93]},
               {kId3GenreCount - 1, g_id3Genres[kId3GenreCount - 1]}};
  for (const auto& c : cases) {
    // The zeroed buffer leaves an empty string if the item cannot be read, so the comparison fails
    // instead of reading garbage.
    char text[64] = {};
    SendMessageA(combo, CB_GETLBTEXT, c.item, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, c.name) << c.item;
    // Each item's data must equal its list position.
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, c.item, 0), c.item);
  }
  // With a default tag, item 93 ends up selected.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 93);
  DestroyWindow(combo);
}

}  // namespace
