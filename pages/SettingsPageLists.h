// The lists of the settings page: their items, and filling a list so that it shows a setting.
#pragma once

#include "skin/controls/ColorComboBox.h"

// Item text and background of the lists of the two groups of the page.
struct ListColours {
  COLORREF text;
  COLORREF back;
};

// Refills the list with items and selects the one equal to `value`; without one the list keeps
// no selection and false comes back.
bool FillBitRateList(CColorComboBox& list, int version, int kbps, const ListColours& colours);
bool FillSampleRateList(CColorComboBox& list, int version, int rate, bool withUnit, const ListColours& colours);
void FillTextList(CColorComboBox& list, const char* const* texts, int count, const ListColours& colours);

// The value of the selected item of a version's list: 0 when nothing is selected.
int SelectedBitRate(const CComboBox& list, int version);
int SelectedSampleRate(const CComboBox& list, int version);

// The fields each encoding mode uses.
struct ModeFields {
  bool quality, vbrMin, vbrMax, cbr, abr;
};
ModeFields FieldsOfMode(int mode);
