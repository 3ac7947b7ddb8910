/*
 * Tests desktop-entry text and shortcut saving by reading the written entries back the way a
 * desktop would. ParseEntry undoes key-line escapes and ExecArguments splits Exec by its quoting
 * rules, so each test compares the parsed values with its inputs. The DesktopEntry tests feed
 * names and targets with newlines, quotes, backslashes and shell characters, and expect either an
 * exact round trip or an empty text. The ShellLink tests save a .lnk name and check the .desktop
 * file beside it, its executable bit, the conversion of program-text names to UTF-8, and the error
 * codes. The last test checks that tray calls fail.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ShellTestFiles.h"
#include "platform/base/CodePage.h"
#include "platform/base/Path.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/ShellNotify.h"
#include "platform/shell/TrayIcon.h"

namespace {

// Reads an entry the way a desktop does: keys per line, string escapes undone.
std::map<std::string, std::string> ParseEntry(const std::string& text) {
  std::map<std::string, std::string> keys;
  size_t start = 0;
  while (start < text.size()) {
    // A last line with no newline runs to the end of the text.
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t eq = line.find('=');
    // Empty lines, group headers and lines without '=' are skipped.
    if (line.empty() || line[0] == '[' || eq == std::string::npos) continue;
    std::string value;
    const std::string raw = line.substr(eq + 1);
    for (size_t i = 0; i < raw.size(); ++i) {
      // A backslash at the very end of a value is kept as a literal backslash.
      if (raw[i] != '\\' || i + 1 == raw.size()) {
        value += raw[i];
        continue;
      }
      // \s, \n, \t and \r map to their characters; any other escaped character stands for itself,
      // so "a\\sb" gives "a b" and a double backslash gives one backslash.
      const char e = raw[++i];
      value += e == 's' ? ' ' : e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
    }
    // A repeated key fails the test, so a value cannot hide a second Name or Exec line.
    EXPECT_EQ(0u, keys.count(line.substr(0, eq))) << "key given twice: " << line;
    keys[line.substr(0, eq)] = value;
  }
  return keys;
}

// Splits an Exec value into its arguments after the quoting rules of desktop entries.
std::vector<std::string> ExecArguments(const std::string& exec) {
  std::vector<std::string> args;
  std::string cur;
  bool quoted = false;
  // any records that a quote was seen, so "" still yields one empty argument.
  bool any = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    // Inside quotes a backslash takes the next character as it is, so \" gives ".
    if (quoted && c == '\\' && i + 1 < exec.size()) {
      cur += exec[++i];
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
      cur += '%';
      ++i;
    } else if (c == '%') {
      // Any other percent sign starts a field code, which the launcher would replace, so generated
      // Exec lines must contain none.
      ADD_FAILURE() << "field code in Exec: " << exec;
    } else if (c == ' ' && !quoted) {
      // Unquoted runs of spaces produce no empty arguments.
      if (any || !cur.empty()) args.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
    }
  }
  if (any || !cur.empty()) args.push_back(cur);
  return args;
}

TEST(DesktopEntry, NamesAndTargetsCannotInjectKeysOrCommands) {
  const std::string odd[] = {"/opt/orv/bin/Orvane", "/home/u/my programs/Orvane",
                             "/tmp/a\"b`c$(reboot)\\d%u;e&f|g'h", " /x"};
  for (const std::string& target : odd) {
    // The name's leading space, backslash and '=' must come back unchanged through escaping.
    const std::string text = DesktopEntryText(" Ardento\\ =1", target);
    if (target[0] != '/') {
      EXPECT_EQ("", text);
      continue;
    }
    ASSERT_NE("", text) << target;
    const auto keys = ParseEntry(text);
    EXPECT_EQ("Application", keys.at("Type"));
    EXPECT_EQ(" Ardento\\ =1", keys.at("Name"));
    EXPECT_EQ("false", keys.at("Terminal"));
    // The whole target, whatever its characters, must come back as the single argument of Exec.
    EXPECT_EQ(std::vector<std::string>{target}, ExecArguments(keys.at("Exec"))) << text;
  }
  // A plain name and path give exactly these lines, with the path quoted in Exec.
  EXPECT_EQ(
      "[Desktop Entry]\nVersion=1.0\nType=Application\nName=Ardento\nExec=\"/opt/orv/bin/Orvane\"\n"
      "Terminal=false\n",
      DesktopEntryText("Ardento", "/opt/orv/bin/Orvane"));
}

TEST(DesktopEntry, AddressesBecomeLinksAndUnsafeTextsAreRefused) {
  // The trailing backslash must survive escaping, because ParseEntry undoes the escape when the
  // file is read.
  const auto keys = ParseEntry(DesktopEntryText("Site", "https://example.com/a?b=1&c=\\"));
  EXPECT_EQ("Link", keys.at("Type"));
  EXPECT_EQ("https://example.com/a?b=1&c=\\", keys.at("URL"));
  EXPECT_EQ(0u, keys.count("Exec"));
  EXPECT_EQ("Link", ParseEntry(DesktopEntryText("Mail", "mailto:a@example.com")).at("Type"));

  struct Refused {
    const char* name;
    const char* target;
  };
  // Refused: newlines or CR LF in a name or target, a relative path, the javascript and file
  // schemes, an empty name or target, and a DEL byte.
  const Refused refused[] = {
      {"x\nExec=rm -rf ~", "/bin/true"},    {"x", "/bin/true\nExec=sh"}, {"x", "bin/relative"},
      {"x", "javascript:alert(1)"},         {"x", "file:///etc/passwd"}, {"", "/bin/true"},
      {"x", "https://example.com/\r\nX=1"}, {"x\x7f", "/bin/true"},      {"x", ""},
  };
  for (const Refused& r : refused) EXPECT_EQ("", DesktopEntryText(r.name, r.target)) << r.target;
}

TEST(ShellLink, SavesAnExecutableEntryBesideTheNameAsked) {
  const std::string dir = MakeTempFolder();
  ASSERT_FALSE(dir.empty());
  // The program is "Orvane"; the shortcut code names it as the other platform did.
  WriteText(dir + "/Orvane", "#!/bin/sh\n", 0755);
  ShellLink link;
  // SetPath is given "Orvane.exe", but Exec must name dir/Orvane, the file that exists.
  ASSERT_EQ(S_OK, link.SetPath((dir + "/Orvane.exe").c_str()));
  // The hotkey is accepted, though no entry key for it is checked.
  EXPECT_EQ(S_OK, link.SetHotkey(0x352));
  // Saving "Ardento.lnk" writes "Ardento.desktop" in the same folder.
  ASSERT_EQ(S_OK, link.Save((dir + "/Ardento.lnk").c_str(), TRUE));
  const std::string entry = dir + "/Ardento.desktop";
  struct stat st {};
  ASSERT_EQ(0, stat(entry.c_str(), &st));
  // The user's execute bit is set on the entry.
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  const auto keys = ParseEntry(ReadText(entry));
  EXPECT_EQ("Ardento", keys.at("Name"));
  EXPECT_EQ(std::vector<std::string>{dir + "/Orvane"}, ExecArguments(keys.at("Exec")));
  EXPECT_NE(0, stat((dir + "/Ardento.desktop.tmp").c_str(), &st)) << "no temporary file left";

  // A Chinese name in program text lands as a UTF-8 file and Name.
  ShellLink web;
  ASSERT_EQ(S_OK, web.SetPath("https://example.com/"));
  ASSERT_EQ(S_OK, web.Save((dir + "/访问Zentravo网站.lnk").c_str(), TRUE));
  const std::string nameUtf8 = GbToUtf8("访问Zentravo网站");
  // The file name is looked up through the same conversion that is applied to the name.
  const auto webKeys = ParseEntry(ReadText(dir + "/" + GbToUtf8("访问Zentravo网站.desktop")));
  EXPECT_EQ(nameUtf8, webKeys.at("Name"));
  EXPECT_EQ("https://example.com/", webKeys.at("URL"));

  // Overwritten at every start.
  ASSERT_EQ(S_OK, web.Save((dir + "/Ardento.lnk").c_str(), TRUE));
  // The same .lnk name now holds the Link entry, which replaces the Application entry written
  // before.
  EXPECT_EQ("Link", ParseEntry(ReadText(entry)).at("Type"));
  std::filesystem::remove_all(dir);
}

// In a folder named in GBK bytes (no UTF-8) a shortcut lands in that very folder; a program there
// cannot be named by an entry, which a desktop reads only as UTF-8, so no entry is written for it.
TEST(ShellLink, AFolderNamedInBytesThatAreNoUtf8) {
  const std::string dir = MakeTempFolder();
  ASSERT_FALSE(dir.empty());
  const std::string gbk = dir + "/\xB9\xE3\xB8\xE6";
  ASSERT_EQ(0, mkdir(gbk.c_str(), 0755));
  WriteText(gbk + "/Orvane", "#!/bin/sh\n", 0755);

  ShellLink web;
  ASSERT_EQ(S_OK, web.SetPath("https://example.com/"));
  // The folder is given through NativeToPath, and the entry is read back from the folder's native
  // bytes.
  EXPECT_EQ(S_OK, web.Save((NativeToPath(gbk) + "/Ardento.lnk").c_str(), TRUE));
  EXPECT_EQ("https://example.com/", ParseEntry(ReadText(gbk + "/Ardento.desktop")).at("URL"));

  ShellLink program;
  ASSERT_EQ(S_OK, program.SetPath((NativeToPath(gbk) + "/Orvane.exe").c_str()));
  // A program below that folder is refused with E_INVALIDARG, and nothing is written.
  EXPECT_EQ(E_INVALIDARG, program.Save((dir + "/Orvane.lnk").c_str(), TRUE));
  struct stat st {};
  EXPECT_NE(0, stat((dir + "/Orvane.desktop").c_str(), &st)) << "no entry naming another program";
  std::filesystem::remove_all(dir);
}

TEST(ShellLink, FailsWithoutTargetOrFolder) {
  ShellLink link;
  // Save before any SetPath is an invalid argument.
  EXPECT_EQ(E_INVALIDARG, link.Save("/tmp/none.lnk", TRUE));
  EXPECT_EQ(E_INVALIDARG, link.SetPath(nullptr));
  ASSERT_EQ(S_OK, link.SetPath("/bin/true"));
  // A missing folder gives E_FAIL, not E_INVALIDARG.
  EXPECT_EQ(E_FAIL, link.Save("/nonexistent-folder/x.lnk", TRUE));
  EXPECT_EQ(E_INVALIDARG, link.Save(nullptr, TRUE));
}

TEST(Shell, TrayAndChangeNoticesAreQuiet) {
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof(data);
  // Every tray call returns FALSE; SHChangeNotify returns nothing and is only called.
  EXPECT_EQ(FALSE, Shell_NotifyIcon(NIM_ADD, &data));
  EXPECT_EQ(FALSE, Shell_NotifyIcon(NIM_MODIFY, &data));
  EXPECT_EQ(FALSE, Shell_NotifyIcon(NIM_DELETE, nullptr));
  SHChangeNotify(SHCNE_CREATE | SHCNE_INTERRUPT, SHCNF_PATH | SHCNF_FLUSH, "/tmp/x", nullptr);
}

}  // namespace
