// The order in which the skinned list sorts the texts of a column. A run of rows is sorted by one
// kind chosen from all its texts: as hexadecimal numbers when every text is one (so "9" < "10" <
// "abc"), else as numbers when every text is one (a final '%' allowed), else as dates when every
// text is one; otherwise numbers come first by value, then dates, then the other texts byte-wise.
// Choosing per run keeps the order consistent, which comparing each pair by its own kind is not.
#pragma once

#include <string>
#include <vector>

enum class ListSortKind { Hex, Number, Date, Mixed };

struct ListSortKey {
  int rank = 0;  // within Mixed: 0 number, 1 date, 2 text
  unsigned long hex = 0;
  double number = 0;
  long long date = 0;
  std::string text;
};

bool ListTextIsHex(const char* text, unsigned long* value);
bool ListTextIsNumber(const char* text, double* value);
bool ListTextIsDate(const char* text, long long* value);

ListSortKind ChooseListSortKind(const std::vector<std::string>& texts);
ListSortKey MakeListSortKey(const char* text, ListSortKind kind);
// -1, 0 or 1.
int CompareListSortKeys(const ListSortKey& a, const ListSortKey& b, ListSortKind kind);
