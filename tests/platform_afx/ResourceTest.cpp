// Resource scripts: parsing, errors, and loading strings, bitmaps and templates per module.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "AfxFixture.h"
#include "platform/base/CodePage.h"

namespace afxtest {
namespace {

// One script uses every kind of block. The #define name becomes the dialog's key "#7". Each
// control starts as WS_CHILD | WS_VISIBLE before its style words are ORed in, and NOT removes a
// bit from that start. IDC_STATIC becomes id -1, and commas between the numbers are taken like
// spaces.
TEST(ResourceScriptTest, ParsesDefinesStylesTextsAndDialogs) {
  const std::string script =
      "#define IDD_X 7\n"
      "// comment\n"
      "STRINGTABLE\n  5 \"a\\tb\"\n  6 \"中文\"\nEND\n"
      "DIALOG IDD_X 1 2 30 40\n"
      "  STYLE WS_CHILD | 0x4 | DS_CONTROL\n  CAPTION \"标题\"\n  FONT 12 \"楷体_GB2312\"\n"
      "  CONTROL \"OK\" IDOK \"Button\" BS_DEFPUSHBUTTON|WS_TABSTOP 3 4 50 14 WS_EX_CLIENTEDGE\n"
      "  CONTROL \"\" IDC_STATIC \"Static\" SS_LEFT | NOT WS_VISIBLE, 1, 1, 2, 2\n"
      "END\n";
  ResourceTable t;
  std::string error;
  // Scripts are UTF-8 files; the literal above is program text.
  ASSERT_TRUE(ParseResourceScript(GbToUtf8(script), "/res", t, error)) << error;
  // The script's \t escape arrives as a real tab character.
  EXPECT_EQ(t.strings[5], "a\tb");
  EXPECT_EQ(t.strings[6], "中文");
  ASSERT_EQ(t.dialogs.count("#7"), 1u);
  const DialogTemplate& d = t.dialogs["#7"];
  // DS_CONTROL is expected as 0x400, ORed with the plain number 0x4 and the named WS_CHILD.
  EXPECT_EQ(d.style, static_cast<DWORD>(WS_CHILD | 0x4 | 0x400));
  EXPECT_EQ(d.caption, "标题");
  EXPECT_EQ(d.pointSize, 12);
  EXPECT_EQ(d.face, "楷体_GB2312");
  // The RECT is built from x, y, cx, cy in that order, so .left is d.x, which the script set to 1.
  EXPECT_EQ((RECT{d.x, d.y, d.cx, d.cy}.left), 1);
  ASSERT_EQ(d.items.size(), 2u);
  EXPECT_EQ(d.items[0].id, IDOK);
  EXPECT_EQ(d.items[0].className, "Button");
  // BS_DEFPUSHBUTTON is expected to add 1 to the default WS_CHILD | WS_VISIBLE and the listed
  // WS_TABSTOP; the trailing WS_EX_CLIENTEDGE goes to exStyle, not style.
  EXPECT_EQ(d.items[0].style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | 1));
  // SS_LEFT adds nothing and NOT WS_VISIBLE clears the default bit, leaving WS_CHILD alone.
  EXPECT_EQ(d.items[1].style, static_cast<DWORD>(WS_CHILD));
  EXPECT_EQ(d.items[0].exStyle, static_cast<DWORD>(WS_EX_CLIENTEDGE));
  EXPECT_EQ(d.items[1].id, -1);
  // The comma-separated 1, 1, 2, 2 still fill x, y, cx and cy in order, so cy is the last of them.
  EXPECT_EQ(d.items[1].cy, 2);
}

// A bitmap name is joined to the script's folder as written, with ".." kept in the stored path;
// one step up into a sibling folder is accepted, while the escapes in the next test are refused.
TEST(ResourceScriptTest, SharedArtworkComesFromASiblingFolder) {
  ResourceTable t;
  std::string error;
  ASSERT_TRUE(ParseResourceScript("BITMAP 3 \"../skin/head.png\"\n", "/res/mod", t, error)) << error;
  EXPECT_EQ(t.bitmaps["#3"], "/res/mod/../skin/head.png");
}

TEST(ResourceScriptTest, RejectsMalformedScriptsWithTheLine) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"STRINGTABLE\n1 \"x\"\n", "line 2: missing END"},
      {"FROB 1\n", "line 1: unknown statement FROB"},
      {"STRINGTABLE\n1 \"open\nEND\n", "line 2: unterminated text"},
      {"DIALOG 1 0 0 10 10\nCONTROL \"\" 1 \"Button\" NOT 0 0 1 1\nEND\n", "line 2: expected a number"},
      {"BITMAP 1 \"../secret.png\"\n", "line 1: file name outside the resource folder: ../secret.png"},
      {"BITMAP 1 \"/etc/passwd\"\n", "line 1: file name outside the resource folder: /etc/passwd"},
      {"BITMAP 1 \"../../x/secret.png\"\n",
       "line 1: file name outside the resource folder: ../../x/secret.png"},
      {"BITMAP 1 \"../skin/../../a.png\"\n",
       "line 1: file name outside the resource folder: ../skin/../../a.png"},
      {"DIALOG 1 0 0 10 10\nCONTROL \"\" 1 \"Button\" WS_NOPE 0 0 1 1\nEND\n",
       "line 2: unknown name WS_NOPE"},
      {"DIALOG 1 0 0 10 99999\nEND\n", "line 1: number out of range"},
      {"END\n", "line 1: END without a block"},
      {"STRINGTABLE\n70000 \"x\"\nEND\n", "line 2: string id out of range"},
      {"MENU 1\nMENUITEM \"x\" 1 BOLD\nEND\n", "line 2: unknown menu flag BOLD"},
      {"MENU 1\nPOPUP \"a\"\nEND\n", "line 3: missing END"},
      {"MENU 1\nBUTTON \"a\"\nEND\n", "line 2: unknown menu statement BUTTON"},
  };
  // A fresh table and error per case keep one case's symbols or blocks from reaching the next.
  for (const auto& c : cases) {
    ResourceTable t;
    std::string error;
    EXPECT_FALSE(ParseResourceScript(c.script, "/res", t, error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

// A module's script and its C++ share one ids header: the script takes its "#define NAME <integer>"
// lines and passes over the rest of a C++ header.
TEST(ResourceScriptTest, IncludeTakesTheIdsOfACppHeader) {
  // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array and not a string
  // literal.
  char pattern[] = "/tmp/orv-rc-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  // Only IDD_MAIN, IDM_ABOUT, IDR_APP and IDC_TEXT are plain integer defines: the trailing comment
  // after 102 is dropped and 0x0010 reads as 16, while the parenthesized IDC_LATER, the constexpr
  // and the preprocessor lines are passed over.
  std::ofstream(folder + "/ModuleIds.h") << "// Ids of the module.\n"
                                            "#pragma once\n"
                                            "#ifndef MODULE_IDS\n"
                                            "#define IDD_MAIN 102  // the main dialog\n"
                                            "#define IDM_ABOUT 0x0010\n"
                                            "#define IDR_APP 128\n"
                                            "#define IDC_TEXT 1000\n"
                                            "#define IDC_LATER (IDC_TEXT + 1)\n"
                                            "constexpr int kNotAnId = 5;\n"
                                            "#endif\n";
  const std::string script =
      "#include \"ModuleIds.h\"\n"
      "MENU IDR_APP\n  MENUITEM \"About\" IDM_ABOUT\nEND\n"
      "DIALOG IDD_MAIN 0 0 100 50\n"
      "  CONTROL \"\" IDC_TEXT \"Static\" SS_LEFT 1 1 50 10\n"
      "  CONTROL \"IDR_APP\" -1 \"Static\" SS_ICON 1 20 20 20\n"
      "  CONTROL \"IDR_APP\" -1 \"Static\" SS_LEFT 30 20 50 10\n"
      "END\n";
  ResourceTable t;
  std::string error;
  ASSERT_TRUE(ParseResourceScript(script, folder, t, error)) << error;
  // The symbol table holds exactly the four integer defines; IDC_LATER is absent because its value
  // is an expression.
  EXPECT_EQ(t.symbols, (std::map<std::string, long>{
                           {"IDC_TEXT", 1000}, {"IDD_MAIN", 102}, {"IDM_ABOUT", 0x10}, {"IDR_APP", 128}}));
  ASSERT_EQ(t.menus.count("#128"), 1u);
  EXPECT_EQ(t.menus["#128"].items.at(0).id, 0x10u);
  ASSERT_EQ(t.dialogs.count("#102"), 1u);
  const std::vector<DialogItemTemplate>& items = t.dialogs["#102"].items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].id, 1000);
  // The symbol lookup of a control's text happens for SS_ICON only: "IDR_APP" becomes the decimal
  // "128".
  EXPECT_EQ(items[1].text, "128") << "an icon static names its icon by the id";
  EXPECT_EQ(items[2].text, "IDR_APP") << "a text static keeps its text";

  // A name the script cannot take from the header is an error, not a silent zero.
  EXPECT_FALSE(ParseResourceScript("#include \"ModuleIds.h\"\nSTRINGTABLE\n  IDC_LATER \"x\"\nEND\n", folder,
                                   t, error));
  // A missing header fails at the #include line, and the message gives the path joined to the
  // script's folder.
  EXPECT_FALSE(ParseResourceScript("#include \"Missing.h\"\n", folder, t, error));
  EXPECT_EQ(error, "line 1: cannot read " + folder + "/Missing.h");
  // Climbing two folders out of the script's folder is refused for a header just as for a bitmap;
  // only the failure is checked here.
  EXPECT_FALSE(ParseResourceScript("#include \"../../etc/ids.h\"\n", folder, t, error));
  // Removes the temporary folder with its header.
  std::filesystem::remove_all(folder);
}

// A module names a shared id after the header that defines it ("#define IDR_APP_MENU IDR_SHARED_MENU");
// without that header read first the alias fails instead of leaving the menu under a string name.
TEST(ResourceScriptTest, IncludedAliasTakesTheNumberOfAnEarlierName) {
  // The shared header sits in a sibling of the module folder, reached by "../shared", the one step
  // up that file names may take.
  char pattern[] = "/tmp/orv-rc-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern, folder = root + "/module";
  std::filesystem::create_directories(root + "/shared");
  std::filesystem::create_directories(folder);
  std::ofstream(root + "/shared/SharedIds.h")
      << "#define IDR_SHARED_MENU 3059\n#define ID_SHARED_CLOSE 32776\n";
  // The header's own #include line does not supply the shared name to the script: the fresh parse
  // at the end fails on IDR_SHARED_MENU, so the script has to read SharedIds.h before ModuleIds.h.
  std::ofstream(folder + "/ModuleIds.h") << "#include \"resources/shared/SharedIds.h\"\n"
                                            "#define IDR_APP_MENU IDR_SHARED_MENU\n";
  ResourceTable t;
  std::string error;
  ASSERT_TRUE(
      ParseResourceScript("#include \"../shared/SharedIds.h\"\n#include \"ModuleIds.h\"\n"
                          "MENU IDR_APP_MENU\n  MENUITEM \"Close\" ID_SHARED_CLOSE\nEND\n",
                          folder, t, error))
      << error;
  // The alias takes the number its target already had, 3059, so the menu is keyed "#3059" rather
  // than by the text IDR_APP_MENU.
  EXPECT_EQ(t.symbols.at("IDR_APP_MENU"), 3059);
  ASSERT_EQ(t.menus.count("#3059"), 1u);
  EXPECT_EQ(t.menus["#3059"].items.at(0).id, 32776u);

  // A new table, so no symbol from the successful parse above is still known.
  ResourceTable fresh;
  EXPECT_FALSE(
      ParseResourceScript("#include \"ModuleIds.h\"\nMENU IDR_APP_MENU\nEND\n", folder, fresh, error));
  EXPECT_EQ(error, "line 1: unknown name IDR_SHARED_MENU");
  std::filesystem::remove_all(root);
}

// A numeric id and a decimal string both become "#" plus the number; any other text name is
// upper-cased, so name lookups ignore case.
TEST(ResourceScriptTest, KeysOfNumericAndTextNames) {
  EXPECT_EQ(ResourceKey(MAKEINTRESOURCE(300)), "#300");
  EXPECT_EQ(ResourceKey("#300"), "#300");
  EXPECT_EQ(ResourceKey("300"), "#300");
  EXPECT_EQ(ResourceKey("AppIcon"), "APPICON");
}

// Module() is the handle the fixture's resources are found under, as the lookups below show.
class ResourceLoadTest : public AfxTest {};

TEST_F(ResourceLoadTest, StringsLoadAsProgramText) {
  CString s;
  ASSERT_TRUE(s.LoadString(IDS_GREETING));
  EXPECT_EQ(std::string(s), "你好，世界");
  ASSERT_TRUE(s.LoadString(Module(), IDS_TWO_LINES));
  EXPECT_EQ(std::string(s), "line one\nline \"two\"");
  EXPECT_FALSE(s.LoadString(kMissingId));

  char buf[5];
  // A 5-byte buffer holds at most 4 characters plus the terminator, so the copy stops at "line"
  // and the call returns 4, the characters copied.
  EXPECT_EQ(LoadString(Module(), IDS_TWO_LINES, buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "line");
  // A missing id returns 0 and still leaves an empty string in the buffer.
  EXPECT_EQ(LoadString(Module(), kMissingId, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
}

TEST_F(ResourceLoadTest, BitmapsAndIconsComeFromTheModulesFiles) {
  HBITMAP bmp = LoadBitmap(Module(), MAKEINTRESOURCE(IDB_STRIPES));
  ASSERT_NE(bmp, nullptr);
  BITMAP bm{};
  ASSERT_NE(GetObject(bmp, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 3);
  // GetPixel reads through a device context, so the bitmap is selected into a memory DC for the
  // check and the old object is put back before the DC is deleted.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  EXPECT_EQ(GetPixel(dc, 1, 2), RGB(255, 160, 200));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bmp);

  // LoadImage without LR_SHARED gives a bitmap of its own, which this caller deletes.
  HANDLE image = LoadImage(Module(), MAKEINTRESOURCE(IDB_STRIPES), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
  EXPECT_NE(image, nullptr);
  DeleteObject(image);
  // LoadIcon hands out one shared icon, which nobody destroys; LoadImage gives the caller its own.
  HICON icon = LoadIcon(Module(), "AppIcon");
  EXPECT_NE(icon, nullptr);
  // A second LoadIcon returns the very same handle.
  EXPECT_EQ(LoadIcon(Module(), "AppIcon"), icon);
  HANDLE own = LoadImage(Module(), "AppIcon", IMAGE_ICON, 0, 0, 0);
  EXPECT_NE(own, nullptr);
  // Without LR_SHARED, LoadImage makes a separate icon, which the caller destroys itself.
  EXPECT_NE(own, icon);
  DestroyIcon(static_cast<HICON>(own));
  // With LR_SHARED, LoadImage returns the same shared handle as LoadIcon.
  EXPECT_EQ(LoadImage(Module(), "AppIcon", IMAGE_ICON, 0, 0, LR_SHARED), icon);
  DestroyIcon(icon);  // a shared icon outlives a caller that destroys it anyway
  ICONINFO info{};
  // GetIconInfo succeeding after DestroyIcon shows the shared icon is still alive; the call hands
  // back color and mask bitmaps that the caller deletes.
  ASSERT_TRUE(GetIconInfo(icon, &info));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_EQ(LoadBitmap(Module(), MAKEINTRESOURCE(kMissingId)), nullptr);
}

// The script builds a bar with one popup of four items: Open at position 0, a separator at 1, a
// submenu at 2 holding a checked Recent item, and a grayed Exit found by command.
TEST_F(ResourceLoadTest, MenusBuildNestedPopupsWithTheirStates) {
  CMenu bar;
  ASSERT_TRUE(bar.LoadMenu(IDR_FILE_MENU));
  ASSERT_EQ(bar.GetMenuItemCount(), 1u);
  CMenu* file = bar.GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->GetMenuItemCount(), 4u);
  EXPECT_EQ(file->GetMenuItemID(0), static_cast<UINT>(ID_MENU_OPEN));
  EXPECT_TRUE(file->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(file->GetMenuItemID(2), static_cast<UINT>(-1));  // a submenu
  EXPECT_TRUE(file->GetMenuState(ID_MENU_EXIT, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(file->GetSubMenu(2)->GetMenuState(ID_MENU_RECENT, MF_BYCOMMAND) & MF_CHECKED);
  CString text;
  file->GetMenuString(ID_MENU_OPEN, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "打开");
  bar.GetMenuString(0, text, MF_BYPOSITION);
  EXPECT_EQ(text, "文件");
  CMenu missing;
  // A missing id leaves LoadMenu false.
  EXPECT_FALSE(missing.LoadMenu(kMissingId));
}

TEST_F(ResourceLoadTest, FindResourceHandleSearchesEveryRegisteredModule) {
  // Used only as the key under which a second copy of the "test" script is registered.
  HINSTANCE fake = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x7E570000));
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDB_STRIPES), RT_BITMAP), Module());
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDD_SAMPLE), RT_DIALOG), Module());
  // String resources are found by block: block n holds ids (n - 1) * 16 to n * 16 - 1, so
  // IDS_GREETING / 16 + 1 names the block that holds it.
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDS_GREETING / 16 + 1), RT_STRING), Module());
  EXPECT_NE(FindResource(Module(), MAKEINTRESOURCE(IDB_STRIPES), RT_BITMAP), nullptr);
  // The lookup goes by type as well as id: the bitmap id is not an icon.
  EXPECT_EQ(FindResource(Module(), MAKEINTRESOURCE(IDB_STRIPES), RT_ICON), nullptr);
  // A second module with the same script is found while the program's own lacks nothing;
  // with the resource handle pointing at it, it is asked first.
  ASSERT_TRUE(AfxRegisterModuleResources(fake, "test"));
  AfxSetResourceHandle(fake);
  EXPECT_EQ(AfxGetResourceHandle(), fake);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDB_STRIPES), RT_BITMAP), fake);
  // Clears the handle so the fixture's module is asked first again in later checks and tests.
  AfxSetResourceHandle(nullptr);
  AfxUnregisterModuleResources(fake);
  // After unregistering, the handle has no table.
  EXPECT_EQ(AfxModuleResources(fake), nullptr);
  // An unknown module name fails to register.
  EXPECT_FALSE(AfxRegisterModuleResources(fake, "no-such-module"));

  // The copy the build puts beside the program reads the same.
  SetProgramFolderUtf8(ORV_BIN_DIR);
  EXPECT_TRUE(AfxRegisterModuleResources(fake, "test"));
  SetProgramFolderUtf8(ORV_SOURCE_DIR);
  ASSERT_NE(AfxModuleResources(fake), nullptr);
  EXPECT_EQ(AfxModuleResources(fake)->strings.at(IDS_GREETING), "你好，世界");
  // The bitmap's stored path starts from the folder read at registration, here the build output.
  EXPECT_NE(AfxModuleResources(fake)->bitmaps.at("#" + std::to_string(IDB_STRIPES)).find(ORV_BIN_DIR),
            std::string::npos);
  AfxUnregisterModuleResources(fake);
}

TEST_F(ResourceLoadTest, LibraryCodeFindsItsOwnResourcesFirstUnderItsModuleState) {
  // A library registers a script with the same ids as the program's.
  HINSTANCE library = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x7E580000));
  ASSERT_TRUE(AfxRegisterModuleResources(library, "test"));
  // A module state of its own whose instance handle is the library, standing for code running
  // inside the library.
  AFX_MODULE_STATE libraryState;
  libraryState.m_hCurrentInstanceHandle = library;
  const HINSTANCE program = AfxGetInstanceHandle();
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDB_STRIPES), RT_BITMAP), Module());
  {
    // For the rest of this block the library's state is current; leaving the block restores the
    // program's, as checked after it.
    AFX_MANAGE_STATE(&libraryState);
    EXPECT_EQ(AfxGetModuleState(), &libraryState);
    EXPECT_EQ(AfxGetInstanceHandle(), library);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDB_STRIPES), RT_BITMAP), library);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDD_SAMPLE), RT_DIALOG), library);
    // Other threads keep the program's state meanwhile.
    HINSTANCE seen = nullptr;
    // The lambda writes seen by reference, and join() finishes that write before the check reads
    // it.
    std::thread([&] { seen = AfxFindResourceHandle(MAKEINTRESOURCE(IDB_STRIPES), RT_BITMAP); }).join();
    EXPECT_EQ(seen, Module());
    // A resource handle set by the library stays with the library's state.
    AfxSetResourceHandle(Module());
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDB_STRIPES), RT_BITMAP), Module());
    AfxSetResourceHandle(nullptr);
    {
      AFX_MANAGE_STATE(nullptr);  // back in the program, e.g. a call out of the library
      EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
      EXPECT_EQ(AfxGetResourceHandle(), program);
    }
    // With the resource handle cleared, AfxGetResourceHandle falls back to the current state's
    // instance handle, the library.
    EXPECT_EQ(AfxGetResourceHandle(), library);
  }
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
  EXPECT_EQ(AfxGetResourceHandle(), program);
  // AfxGetStaticModuleState gives the same object on every call, and that object is not the app's
  // state.
  EXPECT_EQ(AfxGetStaticModuleState(), AfxGetStaticModuleState());
  EXPECT_NE(AfxGetStaticModuleState(), AfxGetAppModuleState());
  AfxUnregisterModuleResources(library);
}

}  // namespace
}  // namespace afxtest
