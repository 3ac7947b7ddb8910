/*
 * Checks how the program binds its run-time shared libraries. Each test makes a fresh temporary
 * folder, sets it as the program folder and copies fake or real libraries into it under the names
 * the loaders look for. It then calls the loaders and inspects their return codes, the function
 * pointers bound in the global API tables and the texts of any message boxes raised. A handler
 * replaces the real dialog and records every call, so failures are checked by text and caption.
 * UnbindAll runs before and after each test because the bindings are globals that every test
 * shares.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/ProgramFolder.h"
#include "platform/user/MessageBox.h"
#include "program/LibraryBinding.h"

namespace fs = std::filesystem;

namespace {

// One message box as the handler recorded it: its text and its caption.
struct Shown {
  std::string text, caption;
};

// Every binding unloaded and cleared, as at the program's start, whatever an earlier test left.
void UnbindAll() {
  FreeEffectsLibrary();
  FreeVoiceAdjustLibrary();
  FreeEncoderLibrary();
  FreeVemomp3gcLibrary();
  FreeAacEncodeLibrary();
  FreeAacDecodeLibrary();
  FreeAmrEncodeLibrary();
  FreeAmrDecodeLibrary();
  FreeVemoPlayLibrary();
  // Value-initialised tables leave every function pointer and module handle null, which the tests
  // check directly after failed loads.
  g_Telqua = TelquaApi{};
  g_Brevix = BrevixApi{};
  g_Quorbel = QuorbelApi{};
  for (UncalledApi* api : {&g_Vemomp3gc, &g_VemoAacEncode, &g_VemoAacDecode, &g_VemoAmrEncode, &g_VemoAmrDecode,
                           &g_VemoPlay}) {
    *api = UncalledApi{};
  }
}

// A program folder of its own holding the chosen libraries, and the message boxes answered.
class LibraryBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UnbindAll();
    // mkdtemp replaces the trailing XXXXXX in place, so the array must be writable; a null return
    // fails the set-up before any folder is used.
    char dir[] = "/tmp/orv-binding-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    folder = dir;
    SetProgramFolderUtf8(folder);
    // Every loader message is expected to be a plain OK box; the handler records it and answers
    // IDOK without showing anything.
    PlatformSetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT type) {
      EXPECT_EQ(static_cast<UINT>(MB_OK), type);
      shown.push_back({text, caption});
      return IDOK;
    });
  }
  void TearDown() override {
    UnbindAll();
    PlatformSetMessageBoxHandler({});
    fs::remove_all(folder);
  }
  void Install(const std::string& fake, const std::string& as) {
    // copy_file with default options fails with an exception if the target already exists, so each
    // name can be installed only once per test.
    fs::copy_file(std::string(ORV_FAKE_DIR) + "/" + fake + ".so", folder + "/" + as);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Shown& s : shown) texts.push_back(s.text);
    return texts;
  }

  std::string folder;
  std::vector<Shown> shown;
};

using TextList = std::vector<std::string>;

TEST_F(LibraryBindingTest, AllThreeLibrariesBindFromTheProgramFolder) {
  Install("fake_telqua", "libTelqua.so");
  Install("fake_brevix", "libBrevix.so");
  fs::copy_file(ORV_QUORBEL_FILE, folder + "/libquorbel.so");
  // Both flags start at 1 so the test can see the full start-up leave them at 0 on success.
  g_bOutputEffectsOn = 1;
  g_bVoiceAdjustShown = 1;
  EXPECT_EQ(0, LoadRunTimeLibraries());
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(0, g_bOutputEffectsOn);
  EXPECT_EQ(0, g_bVoiceAdjustShown);
  EXPECT_NE(nullptr, g_Telqua.set_mainwnd);
  EXPECT_NE(nullptr, g_Brevix.set_title);
  ASSERT_NE(nullptr, g_Quorbel.code);
  // The real encoder answers through the bound pointers.
  int samples = 0, outBytes = 0;
  // The real encoder is called through the bound pointer; a return of 0 and a positive samples
  // value show that the binding reaches working code.
  EXPECT_EQ(0, g_Quorbel.init_new(&samples, &outBytes, 44100, 128, 2, 0));
  EXPECT_GT(samples, 0);
  // The first free unloads the library, returns TRUE and clears the module handle; a second free
  // finds nothing and returns FALSE.
  EXPECT_EQ(TRUE, FreeEncoderLibrary());
  EXPECT_EQ(nullptr, g_Quorbel.module);
  EXPECT_EQ(FALSE, FreeEncoderLibrary()) << "nothing left to free";
}

TEST_F(LibraryBindingTest, MissingLibrariesAreToldByFileName) {
  struct Case {
    int (*load)();
    const char* text;
  };
  // No library is installed, so each loader fails to open its file and returns -1 after one
  // message box; most texts name the missing .dll file, but the VemoPlay loader uses its own
  // wording.
  const Case cases[] = {{LoadEffectsLibrary, "装载动态库Telqua.dll错误"},
                        {LoadVoiceAdjustLibrary, "装载动态库Brevix.dll错误"},
                        {LoadEncoderLibrary, "装载动态库quorbel.dll错误"},
                        {LoadAacEncodeLibrary, "装载动态库vemoaac_encode.dll错误"},
                        {LoadVemoPlayLibrary, "load vemoplay.dll error"}};
  for (const Case& c : cases) {
    // Cleared for each case so that each case sees only its own message.
    shown.clear();
    EXPECT_EQ(-1, c.load()) << c.text;
    EXPECT_EQ(TextList{c.text}, Texts());
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Orvane", shown[0].caption);
  }
}

TEST_F(LibraryBindingTest, MissingNamesAreToldByTheirNumber) {
  Install("fake_telqua_old", "libTelqua.so");
  Install("fake_brevix_no_title", "libBrevix.so");
  Install("fake_quorbel_no_code", "libquorbel.so");
  // A return of -2 means the library opened but a function was missing; the message names the
  // function by number, and the encoder's text names no library.
  EXPECT_EQ(-2, LoadEffectsLibrary());
  EXPECT_EQ(-2, LoadVoiceAdjustLibrary());
  EXPECT_EQ(-2, LoadEncoderLibrary());
  EXPECT_EQ(
      (TextList{"取Telqua.dll函数04错误，请检查是否该版本动态库",
                "取Brevix.dll函数049错误，请检查是否该版本动态库", "取函数2错误，请检查是否该版本动态库"}),
      Texts());
  // The encoder's binding stopped at its fourth name: the names after it stay unbound.
  EXPECT_NE(nullptr, g_Quorbel.init_vbr);
  EXPECT_EQ(nullptr, g_Quorbel.code);
  EXPECT_EQ(nullptr, g_Quorbel.end);
}

TEST_F(LibraryBindingTest, StartUpStopsAtTheFirstFailure) {
  Install("fake_telqua_old", "libTelqua.so");
  Install("fake_brevix", "libBrevix.so");
  // Telqua fails first, so LoadRunTimeLibraries returns its -2 and never reaches the Brevix
  // loader, although that library is installed.
  EXPECT_EQ(-2, LoadRunTimeLibraries());
  EXPECT_EQ(TextList{"取Telqua.dll函数04错误，请检查是否该版本动态库"}, Texts());
  EXPECT_EQ(nullptr, g_Brevix.module) << "the voice adjustment library is not loaded";
}

TEST_F(LibraryBindingTest, LaterPointersStayNullAfterAMissingName) {
  Install("fake_telqua_no_refresh", "libTelqua.so");
  EXPECT_EQ(-2, LoadEffectsLibrary());
  EXPECT_EQ(TextList{"取Telqua.dll函数05错误，请检查是否该版本动态库"}, Texts());
  // Function 05 is the missing one: the pointer bound before it stays set, while get and
  // set_mainwnd, bound after it, remain null.
  EXPECT_NE(nullptr, g_Telqua.setlevel);
  EXPECT_EQ(nullptr, g_Telqua.get);
  EXPECT_EQ(nullptr, g_Telqua.set_mainwnd);
}

TEST_F(LibraryBindingTest, UncalledLoadersFollowTheirOwnPatterns) {
  Install("fake_vemoplay_first", "libvemoplay.so");
  Install("fake_vemomp3gc", "libvemomp3gc.so");
  // A missing procedure in the vemoplay library gives -3 and its own text. The vemomp3gc loader
  // fills its procs array instead. FreeVemoPlayLibrary still returns TRUE after the -3, so the
  // failed load left the module open.
  EXPECT_EQ(-3, LoadVemoPlayLibrary());
  EXPECT_EQ(TextList{"load proc error"}, Texts());
  EXPECT_EQ(0, LoadVemomp3gcLibrary());
  EXPECT_NE(nullptr, g_Vemomp3gc.procs[6]);
  EXPECT_EQ(TRUE, FreeVemomp3gcLibrary());
  EXPECT_EQ(TRUE, FreeVemoPlayLibrary());
}

}  // namespace
