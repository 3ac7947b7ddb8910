/*
 * Parses column texts as hexadecimal, decimal or date values, picks one sort kind for a whole run
 * of texts, builds keys that hold the parsed value and compares two keys with a three-way result.
 */
#include "skin/controls/ListSortKey.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/afx/OleDateTime.h"

namespace {

template <typename T>
int Sign(const T& a, const T& b) {
  // Only operator< is used, so any type with that operator gives -1, 0 or 1, and two equal values
  // give 0.
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

bool ListTextIsHex(const char* text, unsigned long* value) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(text, &end, 16);
  // The whole text must be consumed. strtoul also accepts leading spaces, a sign and a 0x prefix,
  // so "0x1F" counts as hexadecimal.
  if (end == text || *end != '\0') return false;
  *value = v;
  return true;
}

bool ListTextIsNumber(const char* text, double* value) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text) return false;
  // A trailing percent sign is skipped, so "50%" sorts as 50.
  if (*end == '%') ++end;
  // "nan" has no place in an order.
  if (*end != '\0' || std::isnan(v)) return false;
  *value = v;
  return true;
}

bool ListTextIsDate(const char* text, long long* value) {
  COleDateTime d;
  if (text == nullptr || !d.ParseDateTime(text)) return false;
  *value = d.SerialSeconds();
  return true;
}

ListSortKind ChooseListSortKind(const std::vector<std::string>& texts) {
  bool hex = true, number = true, date = true;
  for (const std::string& t : texts) {
    unsigned long h = 0;
    double n = 0;
    long long d = 0;
    hex = hex && ListTextIsHex(t.c_str(), &h);
    number = number && ListTextIsNumber(t.c_str(), &n);
    date = date && ListTextIsDate(t.c_str(), &d);
    // Once all three kinds are ruled out, the remaining texts cannot change the result. An empty
    // run leaves all three true and so gives Hex.
    if (!hex && !number && !date) break;
  }
  // Hex is tested before Number, so {"9", "10"} sorts as 9 and 16. A text such as "1.5" rules out
  // hex and leaves Number.
  if (hex) return ListSortKind::Hex;
  if (number) return ListSortKind::Number;
  if (date) return ListSortKind::Date;
  return ListSortKind::Mixed;
}

ListSortKey MakeListSortKey(const char* text, ListSortKind kind) {
  ListSortKey k;
  // A text that does not parse as the chosen kind keeps that field at its default of 0.
  k.text = text != nullptr ? text : "";
  switch (kind) {
    case ListSortKind::Hex:
      ListTextIsHex(k.text.c_str(), &k.hex);
      break;
    case ListSortKind::Number:
      ListTextIsNumber(k.text.c_str(), &k.number);
      break;
    case ListSortKind::Date:
      ListTextIsDate(k.text.c_str(), &k.date);
      break;
    case ListSortKind::Mixed:
      if (ListTextIsNumber(k.text.c_str(), &k.number))
        k.rank = 0;
      else if (ListTextIsDate(k.text.c_str(), &k.date))
        k.rank = 1;
      else
        k.rank = 2;
      break;
  }
  return k;
}

int CompareListSortKeys(const ListSortKey& a, const ListSortKey& b, ListSortKind kind) {
  switch (kind) {
    case ListSortKind::Hex:
      return Sign(a.hex, b.hex);
    case ListSortKind::Number:
      return Sign(a.number, b.number);
    case ListSortKind::Date:
      return Sign(a.date, b.date);
    case ListSortKind::Mixed:
      break;
  }
  // Mixed keys are ordered by rank first, so every number comes before every date, and every date
  // before the other texts.
  if (a.rank != b.rank) return Sign(a.rank, b.rank);
  if (a.rank == 0) return Sign(a.number, b.number);
  if (a.rank == 1) return Sign(a.date, b.date);
  int c = std::strcmp(a.text.c_str(), b.text.c_str());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
