/*
 * Fills the settings page's combo boxes and maps their selections back to values. Bit-rate and
 * sample-rate lists take their items from the version's row of kMpegBitRates or kMpegSampleRates.
 */
#include "pages/SettingsPageLists.h"

#include <cstdio>

#include "program/Settings.h"

namespace {

// Example: versions 0 to 2 use their own rows, while -1 or 5 both fall back to row 2.
int Row(int version) { return version >= 0 && version <= 2 ? version : 2; }

void Clear(CColorComboBox& list) {
  list.ResetContent();
  list.ClearItems();
}

void Add(CColorComboBox& list, const char* text, const ListColours& colours) {
  list.SetNextTextColor(colours.text).SetNextBkColor(colours.back);
  list.AddItem(text);
}

}  // namespace

bool FillBitRateList(CColorComboBox& list, int version, int kbps, const ListColours& colours) {
  Clear(list);
  int selected = -1;
  // Each version row has 14 bit rates.
  for (int i = 0; i < 14; ++i) {
    const int rate = kMpegBitRates[Row(version)][i];
    char text[32];
    std::snprintf(text, sizeof text, "%dK bps", rate);
    Add(list, text, colours);
    // If a rate appears twice in a row, the later item wins.
    if (rate == kbps) selected = i;
  }
  // A selected index of -1 clears the selection when no item matched.
  list.SetCurSel(selected);
  return selected >= 0;
}

bool FillSampleRateList(CColorComboBox& list, int version, int rate, bool withUnit, const ListColours& colours) {
  Clear(list);
  int selected = -1;
  for (int i = 0; i < 3; ++i) {
    const int r = kMpegSampleRates[Row(version)][i];
    char text[32];
    // withUnit chooses between "22050 Hz" and a bare "22050".
    std::snprintf(text, sizeof text, withUnit ? "%d Hz" : "%d", r);
    Add(list, text, colours);
    if (r == rate) selected = i;
  }
  list.SetCurSel(selected);
  return selected >= 0;
}

void FillTextList(CColorComboBox& list, const char* const* texts, int count, const ListColours& colours) {
  Clear(list);
  for (int i = 0; i < count; ++i) Add(list, texts[i], colours);
}

int SelectedBitRate(const CComboBox& list, int version) {
  const int i = list.GetCurSel();
  // An index outside 0 to 13, such as -1 for no selection, gives 0.
  return i >= 0 && i < 14 ? kMpegBitRates[Row(version)][i] : 0;
}

int SelectedSampleRate(const CComboBox& list, int version) {
  const int i = list.GetCurSel();
  return i >= 0 && i < 3 ? kMpegSampleRates[Row(version)][i] : 0;
}

// Mode 0 (CBR) uses only the CBR rate. Mode 1 (VBR) uses quality and both VBR bounds. Every other
// value is treated as ABR.
ModeFields FieldsOfMode(int mode) {
  switch (mode) {
    case 0: return {false, false, false, true, false};
    case 1: return {true, true, true, false, false};
    default: return {false, false, false, false, true};
  }
}
