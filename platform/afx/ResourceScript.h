// The text form of a module's resources: string tables, dialog templates and image files.
//
// One file per module, resources/<module>/<module>.rc, UTF-8. Lines:
//   # comment                      (also // comment)
//   #define NAME 123               names usable wherever a number or style is expected
//   #include "ids.h"               reads the "#define NAME <integer>" and "#define NAME <earlier name>"
//                                  lines of a file beside this one (or "../skin/SkinIds.h", the skin
//                                  kit's ids) and skips every other line, so the module's C++ ids header
//                                  serves both; include a header before one that names its ids
//   STRINGTABLE ... END            entries: <id> "text"
//   BITMAP <name> "file.png"       PNG or BMP; ICON <name> "file.ico|png"; CURSOR <name> "file.png";
//                                  "../skin/file.png" names shared artwork in a sibling folder
//   MENU <name> ... END             entries: POPUP "text" ... END, MENUITEM "text" <id> [flags],
//                                  MENUITEM SEPARATOR; flags: GRAYED INACTIVE CHECKED MENUBREAK
//   TOOLBAR <name> <button width> <button height>   entries: BUTTON <id>, SEPARATOR; the button
//                                  images are the BITMAP of the same name, one per button, in order
//   DIALOG <name> <x> <y> <cx> <cy>
//     STYLE <flags>  EXSTYLE <flags>  CAPTION "text"  FONT <points> "face"
//     CONTROL "text" <id> "class" <flags> <x> <y> <cx> <cy> [<exflags>]
//   END
// A name is a number, a #define'd name (its number) or any other word (a string name). The text of a
// "Static" control with SS_ICON or SS_BITMAP names its image, so a #define'd name there becomes its number.
// Flags are numbers or style names joined with "|"; "NOT name" clears bits. Controls start as
// WS_CHILD | WS_VISIBLE. Texts use C escapes (\" \\ \n \t) and
// become program text (GB18030). Geometry of dialogs is in dialog units.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/base/Types.h"

struct DialogItemTemplate {
  std::string className;
  std::string text;  // program text
  int id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string caption;  // program text
  int pointSize = 9;
  std::string face = "宋体";
  std::vector<DialogItemTemplate> items;
};

struct MenuItemTemplate {
  std::string text;  // program text
  UINT id = 0;
  UINT flags = 0;  // MF_* state and type bits; MF_POPUP for submenus
  std::vector<MenuItemTemplate> items;
};

struct ToolBarTemplate {
  int width = 0, height = 0;  // of one button image
  std::vector<UINT> ids;      // 0 for a separator
};

struct ResourceTable {
  std::map<UINT, std::string> strings;           // program text
  std::map<std::string, DialogTemplate> dialogs;  // keyed by ResourceKey
  std::map<std::string, MenuItemTemplate> menus;  // the menu bar: its items are the top level
  std::map<std::string, ToolBarTemplate> toolbars;
  std::map<std::string, std::string> bitmaps;     // UTF-8 paths
  std::map<std::string, std::string> icons;
  std::map<std::string, std::string> cursors;
  std::map<std::string, long> symbols;
};

// "#123" for a numeric name (MAKEINTRESOURCE or "#123" text), the upper-cased name otherwise.
PLATFORM_API std::string ResourceKey(LPCSTR name);

// Parses a script; file names are resolved against `folder` (UTF-8) and may not leave its parent.
// On failure returns false and sets `error` to "line N: what".
PLATFORM_API bool ParseResourceScript(const std::string& utf8Text, const std::string& folder, ResourceTable& out,
                                      std::string& error);
PLATFORM_API bool LoadResourceScript(const std::string& utf8Path, ResourceTable& out, std::string& error);
