/*
 * Fills the genre combo box; each name's item slot gets its genre list index as item data, so a
 * sorted box still maps back to the right genre.
 */
#include "pages/GenreCombo.h"

#include "platform/controls/ControlConstants.h"
#include "platform/user/Message.h"

int FillGenreCombo(HWND combo, const CId3v1Tag& tag) {
  const auto names = tag.GenreList();
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    const LRESULT item = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
    if (item < 0) return 0;
    if (SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), i) < 0) return 0;
  }
  return SendMessageA(combo, CB_SETCURSEL, CId3v1Tag::kFirstGenreItem, 0) < 0 ? 0 : 1;
}
