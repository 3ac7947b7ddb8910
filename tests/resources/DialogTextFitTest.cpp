// Every dialog of every module, created from its resource script: the text of each static, button,
// check box, group box and combo box fits its control in the control's own font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Platform.h"
#include "platform/afx/ResourceScript.h"
#include "platform/base/CodePage.h"
#include "tests/resources/TextFits.h"

namespace {

INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

class DialogTextFitTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
};

TEST_P(DialogTextFitTest, EveryControlTextFitsItsControl) {
  const std::string module = GetParam();
  ResourceTable table;
  std::string error;
  const std::string script = std::string(ORV_SOURCE_DIR) + "/resources/" + module + "/" + module + ".rc";
  ASSERT_TRUE(LoadResourceScript(script, table, error)) << error;
  ASSERT_FALSE(table.dialogs.empty());
  // Pages are children: they get a parent of their own.
  HWND host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 1200, 900, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  for (const auto& [name, dialog] : table.dialogs) {
    SCOPED_TRACE(module + " dialog " + name + " \"" + GbToUtf8(dialog.caption) + "\"");
    HWND dlg = CreateDialogIndirectParamA(nullptr, &dialog, host, QuietProc, 0);
    ASSERT_NE(dlg, nullptr);
    for (const textfits::Misfit& m : textfits::Misfits(dlg))
      ADD_FAILURE() << "control " << m.id << " \"" << m.text << "\": " << m.why;
    DestroyWindow(dlg);
  }
  DestroyWindow(host);
}

INSTANTIATE_TEST_SUITE_P(Modules, DialogTextFitTest,
                         ::testing::Values("Orvane", "Telqua", "Brevix", "Pelluck"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
