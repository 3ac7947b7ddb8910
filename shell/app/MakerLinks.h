// Addresses of the maker that the main window and the shortcuts lead to. Placeholders for the
// operator to set.
#pragma once

inline constexpr char kMakerWebPage[] = "http://127.0.0.1/";
inline constexpr char kMakerRecordingSite[] = "http://127.0.0.1/record/";
inline constexpr char kMakerMailLink[] = "mailto:service@127.0.0.1";
