/*
 * Parses the text resource script into a ResourceTable one line at a time. Run hands each line to
 * Line, which either passes it to the handler of the open block (strings, dialog, menu or toolbar)
 * or starts a top-level statement. The token readers Word, Quoted, Number, Int and Flags share one
 * cursor (line_, pos_), and each skips spaces and commas first. The open block, the current dialog
 * or toolbar key and a stack of open menu levels carry state from line to line until END. Symbols
 * from #define and #include go into the table itself, so a name must be defined above its first
 * use.
 */
#include "platform/afx/ResourceScript.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "platform/base/CodePage.h"
#include "platform/base/RegularFile.h"

namespace {

// Pairs a spelled-out constant with its bit value; used both for the style table here and for the
// menu flag table in MenuLine.
struct StyleName {
  const char* name;
  DWORD value;
};

// The style names a template may spell out; anything else is written as a number or #define.
const StyleName kStyleNames[] = {
    {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000},   {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000},   {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", 0x00C00000},    {"WS_BORDER", 0x00800000},  {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},    {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000},   {"WS_TABSTOP", 0x00010000},
    {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_EX_DLGMODALFRAME", 0x00000001}, {"WS_EX_NOPARENTNOTIFY", 0x00000004},
    {"WS_EX_TOPMOST", 0x00000008}, {"WS_EX_ACCEPTFILES", 0x00000010}, {"WS_EX_TRANSPARENT", 0x00000020},
    {"WS_EX_TOOLWINDOW", 0x00000080}, {"WS_EX_CLIENTEDGE", 0x00000200}, {"WS_EX_STATICEDGE", 0x00020000},
    {"WS_EX_CONTROLPARENT", 0x00010000}, {"WS_EX_LAYERED", 0x00080000},
    {"DS_ABSALIGN", 0x01},         {"DS_SYSMODAL", 0x02},      {"DS_SETFONT", 0x40},
    {"DS_MODALFRAME", 0x80},       {"DS_NOIDLEMSG", 0x100},    {"DS_SETFOREGROUND", 0x200},
    {"DS_3DLOOK", 0x04},           {"DS_FIXEDSYS", 0x08},      {"DS_CONTROL", 0x400},
    {"DS_CENTER", 0x800},          {"DS_CENTERMOUSE", 0x1000},
    {"BS_PUSHBUTTON", 0x0},        {"BS_DEFPUSHBUTTON", 0x1},  {"BS_CHECKBOX", 0x2},
    {"BS_AUTOCHECKBOX", 0x3},      {"BS_RADIOBUTTON", 0x4},    {"BS_3STATE", 0x5},
    {"BS_AUTO3STATE", 0x6},        {"BS_GROUPBOX", 0x7},       {"BS_AUTORADIOBUTTON", 0x9},
    {"BS_OWNERDRAW", 0xB},         {"BS_LEFTTEXT", 0x20},      {"BS_BITMAP", 0x80},
    {"BS_ICON", 0x40},             {"BS_FLAT", 0x8000},        {"BS_MULTILINE", 0x2000},
    {"BS_PUSHLIKE", 0x1000},       {"BS_NOTIFY", 0x4000},
    {"SS_LEFT", 0x0},              {"SS_CENTER", 0x1},         {"SS_RIGHT", 0x2},
    {"SS_ICON", 0x3},              {"SS_BLACKRECT", 0x4},      {"SS_GRAYRECT", 0x5},
    {"SS_WHITERECT", 0x6},         {"SS_BLACKFRAME", 0x7},     {"SS_SIMPLE", 0xB},
    {"SS_LEFTNOWORDWRAP", 0xC},    {"SS_OWNERDRAW", 0xD},      {"SS_BITMAP", 0xE},
    {"SS_ETCHEDHORZ", 0x10},       {"SS_ETCHEDVERT", 0x11},    {"SS_ETCHEDFRAME", 0x12},
    {"SS_NOTIFY", 0x100},          {"SS_CENTERIMAGE", 0x200},  {"SS_SUNKEN", 0x1000},
    {"SS_NOPREFIX", 0x80},
    {"ES_LEFT", 0x0},              {"ES_CENTER", 0x1},         {"ES_RIGHT", 0x2},
    {"ES_MULTILINE", 0x4},         {"ES_UPPERCASE", 0x8},      {"ES_LOWERCASE", 0x10},
    {"ES_PASSWORD", 0x20},         {"ES_AUTOVSCROLL", 0x40},   {"ES_AUTOHSCROLL", 0x80},
    {"ES_NOHIDESEL", 0x100},       {"ES_READONLY", 0x800},     {"ES_WANTRETURN", 0x1000},
    {"ES_NUMBER", 0x2000},
    {"CBS_SIMPLE", 0x1},           {"CBS_DROPDOWN", 0x2},      {"CBS_DROPDOWNLIST", 0x3},
    {"CBS_OWNERDRAWFIXED", 0x10},  {"CBS_AUTOHSCROLL", 0x40},  {"CBS_SORT", 0x100},
    {"CBS_HASSTRINGS", 0x200},     {"CBS_NOINTEGRALHEIGHT", 0x400},
    {"LBS_NOTIFY", 0x1},           {"LBS_SORT", 0x2},          {"LBS_NOREDRAW", 0x4},
    {"LBS_MULTIPLESEL", 0x8},      {"LBS_OWNERDRAWFIXED", 0x10}, {"LBS_HASSTRINGS", 0x40},
    {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_EXTENDEDSEL", 0x800}, {"LBS_STANDARD", 0xA00003},
    {"LVS_ICON", 0x0},             {"LVS_REPORT", 0x1},        {"LVS_SMALLICON", 0x2},
    {"LVS_LIST", 0x3},             {"LVS_SINGLESEL", 0x4},     {"LVS_SHOWSELALWAYS", 0x8},
    {"LVS_OWNERDRAWFIXED", 0x400}, {"LVS_NOCOLUMNHEADER", 0x4000}, {"LVS_NOSORTHEADER", 0x8000},
    {"TBS_HORZ", 0x0},             {"TBS_AUTOTICKS", 0x1},     {"TBS_VERT", 0x2},
    {"TBS_BOTH", 0x8},             {"TBS_NOTICKS", 0x10},
    {"PBS_SMOOTH", 0x1},           {"PBS_VERTICAL", 0x4},
    {"TCS_BUTTONS", 0x100},        {"TCS_FIXEDWIDTH", 0x400},  {"TCS_OWNERDRAWFIXED", 0x2000},
    {"SBS_HORZ", 0x0},             {"SBS_VERT", 0x1},
    {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6}, {"IDNO", 7},
    {"IDC_STATIC", 0xFFFFFFFF},
};

// Default style of every CONTROL before its flags are applied, so a control line needs NOT
// WS_VISIBLE to start hidden.
constexpr DWORD kControlDefault = 0x40000000 | 0x10000000;  // child, visible
// Low style bits that pick a static control's kind; SS_ICON | SS_CENTERIMAGE is 0x203, which masks
// to 0x3, so it still counts as an icon.
constexpr DWORD kSsTypeMask = 0x1F;
constexpr DWORD kSsIcon = 0x3;
constexpr DWORD kSsBitmap = 0xE;

// Matches "Static" in any letter case and nothing longer, so a class such as "StaticEx" is not
// treated as a picture.
bool IsStaticClass(const std::string& name) {
  return name.size() == 6 && strncasecmp(name.c_str(), "Static", 6) == 0;
}

// Holds the parse state for one script and writes straight into the caller's table, so a failed
// parse leaves the entries already added.
class Parser {
 public:
  Parser(const std::string& text, const std::string& folder, ResourceTable& out)
      : text_(text), folder_(folder), out_(out) {}

  bool Run(std::string& error) {
    std::istringstream lines(text_);
    std::string line;
    while (std::getline(lines, line)) {
      ++lineNo_;
      pos_ = 0;
      line_ = &line;
      if (!Line()) {
        error = "line " + std::to_string(lineNo_) + ": " + error_;
        return false;
      }
    }
    // A block still open at the end of the text is reported against the last line read.
    if (block_ != Block::kNone) {
      error = "line " + std::to_string(lineNo_) + ": missing END";
      return false;
    }
    return true;
  }

 private:
  enum class Block { kNone, kStrings, kDialog, kMenu, kToolBar };

  // Stores the message and returns false, so a handler can return Fail(...) and every caller just
  // passes false upward.
  bool Fail(const std::string& what) {
    error_ = what;
    return false;
  }

  // Commas count as space, which is how the comma-separated arguments of CONTROL and DIALOG lines
  // are split.
  void SkipSpace() {
    const std::string& s = *line_;
    while (pos_ < s.size() && (std::isspace(static_cast<unsigned char>(s[pos_])) || s[pos_] == ',')) ++pos_;
  }
  // A line ends at its real end or at a comment: ";", "//", or a "#" that does not start #define
  // or #include. So "# note" is a comment, while "#define" is a statement.
  bool AtEnd() {
    SkipSpace();
    const std::string& s = *line_;
    return pos_ >= s.size() || s[pos_] == ';' || s.compare(pos_, 2, "//") == 0 ||
           (s[pos_] == '#' && s.compare(pos_, 7, "#define") != 0 && s.compare(pos_, 8, "#include") != 0);
  }
  // Reads a run of letters, digits, '_', '#' and '-', so "#123" and "-1" are single words. It
  // returns empty before a quote, '|' or other punctuation, and callers turn that into an error.
  std::string Word() {
    SkipSpace();
    const std::string& s = *line_;
    size_t start = pos_;
    while (pos_ < s.size() && (std::isalnum(static_cast<unsigned char>(s[pos_])) || s[pos_] == '_' ||
                               s[pos_] == '#' || s[pos_] == '-'))
      ++pos_;
    return s.substr(start, pos_ - start);
  }
  bool Quoted(std::string& out) {
    SkipSpace();
    const std::string& s = *line_;
    if (pos_ >= s.size() || s[pos_] != '"') return Fail("expected a quoted text");
    std::string utf8;
    for (++pos_; pos_ < s.size(); ++pos_) {
      char c = s[pos_];
      if (c == '"') {
        ++pos_;
        out = Utf8ToGb(utf8);
        return true;
      }
      if (c == '\\' && pos_ + 1 < s.size()) {
        char e = s[++pos_];
        utf8 += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        continue;
      }
      utf8 += c;
    }
    return Fail("unterminated text");
  }
  // Resolution order is #define'd symbols first, so a define can shadow a style name, then
  // kStyleNames, then strtol with base 0. That accepts decimal, 0x hex and leading-0 octal, and
  // any character left over makes the word an unknown name.
  bool Number(const std::string& word, long& value) {
    if (word.empty()) return Fail("expected a number");
    auto it = out_.symbols.find(word);
    if (it != out_.symbols.end()) {
      value = it->second;
      return true;
    }
    for (const StyleName& n : kStyleNames) {
      if (word == n.name) {
        // Going through int sign-extends the value: IDC_STATIC's 0xFFFFFFFF becomes -1, which Int
        // accepts. WS_POPUP becomes a negative long whose bits Flags restores by casting back to
        // DWORD.
        value = static_cast<long>(static_cast<int>(n.value));
        return true;
      }
    }
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 0);
    if (end == nullptr || *end != '\0') return Fail("unknown name " + word);
    return true;
  }
  // Accepts -32768 through 65535, so both signed and unsigned 16-bit values fit, such as -1 for
  // IDC_STATIC or 65535 as an id.
  bool Int(int& value) {
    long v = 0;
    if (!Number(Word(), v)) return false;
    if (v < -32768 || v > 65535) return Fail("number out of range");
    value = static_cast<int>(v);
    return true;
  }
  // "A | B | NOT C": NOT clears bits, as for the visible bit that controls start with.
  bool Flags(DWORD& value, DWORD initial = 0) {
    // Each term is a number, a name or NOT name, and the loop continues only while a '|' follows.
    // Starting from the control default 0x50000000, "WS_CHILD | NOT WS_VISIBLE" sets 0x40000000
    // and then clears 0x10000000, which gives 0x40000000.
    value = initial;
    for (;;) {
      long v = 0;
      std::string w = Word();
      bool clear = w == "NOT";
      if (clear) w = Word();
      if (!Number(w, v)) return false;
      if (clear) value &= ~static_cast<DWORD>(v);
      else value |= static_cast<DWORD>(v);
      SkipSpace();
      if (pos_ >= line_->size() || (*line_)[pos_] != '|') return true;
      ++pos_;
    }
  }
  // A #define'd word becomes its decimal number before ResourceKey. After #define IDD_ABOUT 100,
  // "DIALOG IDD_ABOUT" is stored as "#100" and found by MAKEINTRESOURCE(100); an undefined word
  // stays a string name and is upper-cased.
  bool Name(std::string& key) {
    std::string w = Word();
    if (w.empty()) return Fail("expected a resource name");
    auto it = out_.symbols.find(w);
    if (it != out_.symbols.end()) w = std::to_string(it->second);
    key = ResourceKey(w.c_str());
    return true;
  }
  // A file beside the script, or "../<folder>/<file>" in a sibling folder of shared artwork; absolute
  // names and any other ".." are refused so a script cannot reach out of the resources folder.
  bool File(std::string& path) {
    // The check runs on the UTF-8 form. "../skin/a.png" leaves "skin/a.png" and passes, "../a.png"
    // names no folder and is refused, and "a/../b.png" and "a\b.png" are refused. The accepted
    // name, "../" included, is joined to folder_, so it resolves into the script's folder or a
    // sibling of it.
    std::string gb;
    if (!Quoted(gb)) return false;
    std::string name = GbToUtf8(gb);
    std::string rest = name.rfind("../", 0) == 0 ? name.substr(3) : name;
    if (rest != name && rest.find('/') == std::string::npos)
      return Fail("file name outside the resource folder: " + name);
    if (rest.empty() || rest[0] == '/' || rest == ".." || rest.find("../") != std::string::npos ||
        rest.find("/..") != std::string::npos || rest.find('\\') != std::string::npos)
      return Fail("file name outside the resource folder: " + name);
    path = folder_.empty() ? name : folder_ + "/" + name;
    return true;
  }
  // The value may be a number, a style name or an earlier symbol; defining a name again overwrites
  // it.
  bool Define() {
    std::string name = Word();
    long v = 0;
    if (name.empty() || !Number(Word(), v)) return Fail("bad #define");
    out_.symbols[name] = v;
    return true;
  }
  // A line counts only when its first three whitespace-separated words are #define, a name and a
  // value; everything else in the header is skipped. That includes defines whose value is an
  // expression such as (100). Any error here is reported against the #include line.
  bool Include() {
    std::string path;
    if (!File(path)) return false;
    const std::optional<std::string> text = ReadRegularFile(path.c_str());
    if (!text) return Fail("cannot read " + path);
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string def, name, value;
      if (!(words >> def >> name >> value) || def != "#define") continue;
      char* end = nullptr;
      long v = std::strtol(value.c_str(), &end, 0);
      // A plain integer value, read with the same base rules as Number.
      if (end != nullptr && *end == '\0') {
        out_.symbols[name] = v;
      } else if (IsIdentifier(value)) {
        // A module's name for a shared id; an unknown name fails rather than leave the resource
        // under a string name nothing loads.
        if (!Number(value, v)) return false;
        out_.symbols[name] = v;
      }
    }
    return true;
  }
  // Tells a name value such as IDS_OTHER apart from an expression value, which Include skips.
  static bool IsIdentifier(const std::string& w) {
    if (w.empty() || !(std::isalpha(static_cast<unsigned char>(w[0])) || w[0] == '_')) return false;
    for (char c : w)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
  }

  // Inside a block every line goes to that block's handler, so #define, #include and block-opening
  // statements are accepted only at top level.
  bool Line() {
    if (AtEnd()) return true;
    std::string w = Word();
    if (w == "END") {
      if (block_ == Block::kNone) return Fail("END without a block");
      // END in a menu closes the innermost level. Only when the stack empties, at the END that
      // matches MENU, does the menu block itself end.
      if (block_ == Block::kMenu) {
        menuStack_.pop_back();
        if (!menuStack_.empty()) return Rest();
      }
      block_ = Block::kNone;
      return Rest();
    }
    if (block_ == Block::kMenu) return MenuLine(w);
    if (block_ == Block::kStrings) return StringEntry(w);
    if (block_ == Block::kDialog) return DialogLine(w);
    if (block_ == Block::kToolBar) return ToolBarLine(w);
    if (w == "#define") return Define();
    if (w == "#include") return Include();
    if (w == "STRINGTABLE") {
      block_ = Block::kStrings;
      return Rest();
    }
    if (w == "BITMAP" || w == "ICON" || w == "CURSOR") {
      std::string key, path;
      if (!Name(key) || !File(path)) return false;
      // A later BITMAP, ICON or CURSOR with the same key replaces the earlier path.
      auto& table = w == "BITMAP" ? out_.bitmaps : w == "ICON" ? out_.icons : out_.cursors;
      table[key] = path;
      return Rest();
    }
    if (w == "MENU") {
      std::string key;
      if (!Name(key)) return false;
      // Reassigning clears a menu of the same name defined earlier. The root carries MF_POPUP and
      // its items form the bar, and the map reference stays valid because inserting into std::map
      // does not move elements.
      MenuItemTemplate& bar = out_.menus[key];
      bar = MenuItemTemplate{};
      bar.flags = 0x10;  // MF_POPUP
      menuStack_.assign(1, &bar);
      block_ = Block::kMenu;
      return Rest();
    }
    if (w == "TOOLBAR") {
      // The key is kept in toolBarKey_ because each BUTTON line looks the template up again.
      if (!Name(toolBarKey_)) return false;
      ToolBarTemplate& t = out_.toolbars[toolBarKey_];
      t = ToolBarTemplate{};
      if (!Int(t.width) || !Int(t.height)) return false;
      // The sizes end up in 16-bit fields and size image lists.
      if (t.width < 1 || t.height < 1 || t.width > 256 || t.height > 256) return Fail("bad button size");
      block_ = Block::kToolBar;
      return Rest();
    }
    if (w == "DIALOG") {
      // The default popup, caption and system-menu style is replaced by a later STYLE line, not
      // extended, since Flags starts from 0 there.
      if (!Name(dialogKey_)) return false;
      DialogTemplate& t = out_.dialogs[dialogKey_];
      t = DialogTemplate{};
      t.style = 0x80000000 | 0x00C00000 | 0x00080000;  // popup, caption, system menu
      if (!Int(t.x) || !Int(t.y) || !Int(t.cx) || !Int(t.cy)) return false;
      block_ = Block::kDialog;
      return Rest();
    }
    return Fail("unknown statement " + w);
  }
  // Called after each statement, so stray tokens are an error instead of being ignored.
  bool Rest() { return AtEnd() ? true : Fail("unexpected text at the end of the line"); }

  bool StringEntry(const std::string& idWord) {
    long id = 0;
    std::string text;
    if (!Number(idWord, id) || !Quoted(text)) return false;
    // Ids must fit 16 bits; a repeated id overwrites the earlier text.
    if (id < 0 || id > 65535) return Fail("string id out of range");
    out_.strings[static_cast<UINT>(id)] = text;
    return Rest();
  }

  // Menu flag names are matched only against kMenuFlags, never against the window style table.
  bool MenuLine(const std::string& w) {
    static const StyleName kMenuFlags[] = {
        {"GRAYED", 0x1}, {"INACTIVE", 0x2}, {"CHECKED", 0x8}, {"MENUBREAK", 0x40}, {"DEFAULT", 0x1000}};
    MenuItemTemplate item;
    if (w == "POPUP") {
      if (!Quoted(item.text) || !Rest()) return false;
      item.flags = 0x10;
      // Pointers into the parent's items stay valid: nothing is added to a parent while a child is open.
      menuStack_.back()->items.push_back(std::move(item));
      menuStack_.push_back(&menuStack_.back()->items.back());
      return true;
    }
    if (w != "MENUITEM") return Fail("unknown menu statement " + w);
    // Peeks one word for SEPARATOR and rewinds if it is something else, because Quoted must see
    // the opening quote.
    size_t save = pos_;
    if (Word() == "SEPARATOR") {
      item.flags = 0x800;  // MF_SEPARATOR
    } else {
      pos_ = save;
      long id = 0;
      if (!Quoted(item.text) || !Number(Word(), id)) return false;
      if (id < 0 || id > 65535) return Fail("menu id out of range");
      item.id = static_cast<UINT>(id);
      // Flags here are plain words with no '|', and each ORs its bit into the item. A word not in
      // kMenuFlags, a number included, is refused.
      while (!AtEnd()) {
        std::string flag = Word();
        bool known = false;
        for (const StyleName& f : kMenuFlags) {
          if (flag == f.name) {
            item.flags |= f.value;
            known = true;
          }
        }
        if (!known) return Fail("unknown menu flag " + flag);
      }
    }
    menuStack_.back()->items.push_back(std::move(item));
    return Rest();
  }

  bool ToolBarLine(const std::string& w) {
    ToolBarTemplate& t = out_.toolbars[toolBarKey_];
    if (w == "SEPARATOR") {
      t.ids.push_back(0);
      return Rest();
    }
    if (w != "BUTTON") return Fail("unknown toolbar statement " + w);
    long id = 0;
    if (!Number(Word(), id)) return false;
    // Zero is excluded because ToolBarTemplate uses 0 to mark a separator.
    if (id < 1 || id > 65535) return Fail("button id out of range");
    t.ids.push_back(static_cast<UINT>(id));
    return Rest();
  }

  bool DialogLine(const std::string& w) {
    DialogTemplate& t = out_.dialogs[dialogKey_];
    // STYLE and EXSTYLE replace the current value instead of adding to it.
    if (w == "STYLE") return Flags(t.style) && Rest();
    if (w == "EXSTYLE") return Flags(t.exStyle) && Rest();
    if (w == "CAPTION") return Quoted(t.caption) && Rest();
    if (w == "FONT") return Int(t.pointSize) && Quoted(t.face) && Rest();
    if (w != "CONTROL") return Fail("unknown dialog statement " + w);
    DialogItemTemplate item;
    // The arguments come in this order: text, id, class, style, x, y, cx, cy. The style starts
    // from kControlDefault, and the extended style is read only when something other than a
    // comment remains.
    if (!Quoted(item.text) || !Int(item.id) || !Quoted(item.className) ||
        !Flags(item.style, kControlDefault) ||
        !Int(item.x) || !Int(item.y) || !Int(item.cx) || !Int(item.cy))
      return false;
    if (!AtEnd() && !Flags(item.exStyle)) return false;
    // A picture static names its image; a #define'd name stands for its number, as for any resource.
    const DWORD kind = item.style & kSsTypeMask;
    // Only an exact #define'd text is replaced: after #define IDB_LOGO 200, "IDB_LOGO" becomes
    // "200". Other texts, and the texts of non-picture controls, stay as written.
    if (IsStaticClass(item.className) && (kind == kSsIcon || kind == kSsBitmap)) {
      auto it = out_.symbols.find(item.text);
      if (it != out_.symbols.end()) item.text = std::to_string(it->second);
    }
    t.items.push_back(std::move(item));
    return Rest();
  }

  const std::string& text_;
  std::string folder_;
  ResourceTable& out_;
  // Points at the line being parsed; valid only during a call to Line.
  const std::string* line_ = nullptr;
  size_t pos_ = 0;
  int lineNo_ = 0;
  Block block_ = Block::kNone;
  std::string dialogKey_;
  std::string toolBarKey_;
  // Open menu levels, from the bar down to the innermost POPUP; each entry points into the menus
  // map or into a parent's items vector.
  std::vector<MenuItemTemplate*> menuStack_;
  std::string error_;
};

}  // namespace

// A pointer whose upper bits are zero is an integer id made by MAKEINTRESOURCE and is keyed "#"
// plus its low 16 bits. Text starting with a digit gets a "#" prefix, and "#" numbers are cut to
// 16 bits, so "0123" and "#123" both give "#123" and "70000" gives "#4464". Other names are
// upper-cased, so lookups ignore letter case.
std::string ResourceKey(LPCSTR name) {
  auto bits = reinterpret_cast<ULONG_PTR>(name);
  if ((bits >> 16) == 0) return "#" + std::to_string(bits & 0xFFFF);
  std::string s(name);
  if (!s.empty() && std::isdigit(static_cast<unsigned char>(s[0]))) s = "#" + s;
  if (s.size() > 1 && s[0] == '#' && std::isdigit(static_cast<unsigned char>(s[1])))
    return "#" + std::to_string(std::strtoul(s.c_str() + 1, nullptr, 10) & 0xFFFF);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Runs a fresh Parser over the text; out keeps whatever was parsed before a failure.
bool ParseResourceScript(const std::string& utf8Text, const std::string& folder, ResourceTable& out,
                         std::string& error) {
  return Parser(utf8Text, folder, out).Run(error);
}

bool LoadResourceScript(const std::string& utf8Path, ResourceTable& out, std::string& error) {
  const std::optional<std::string> text = ReadRegularFile(utf8Path.c_str());
  if (!text) {
    error = "cannot read " + utf8Path;
    return false;
  }
  // Files named in the script resolve against the script's directory, or against "." when the path
  // has no slash.
  size_t slash = utf8Path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".") : utf8Path.substr(0, slash);
  return ParseResourceScript(*text, folder, out, error);
}
