#include "platform/controls/CommonControls.h"

#include <mutex>

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/ListView.h"
#include "platform/controls/RichEditConstants.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/Static.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/ToolTip.h"
#include "platform/controls/Trackbar.h"

namespace {

void RegisterAll() {
  static std::once_flag once;
  std::call_once(once, [] {
    controls::RegisterButtonClass();
    controls::RegisterStaticClass();
    controls::RegisterEditClass();
    controls::RegisterListBoxClasses();
    controls::RegisterComboBoxClass();
    controls::RegisterTrackbarClass();
    controls::RegisterProgressClass();
    controls::RegisterHeaderClass();
    controls::RegisterListViewClass();
    controls::RegisterTabControlClass();
    controls::RegisterScrollBarClass();
    controls::RegisterToolTipClass();
  });
}

// CreateWindowEx by class name works without an explicit InitCommonControls call.
const bool registeredAtLoad = (RegisterAll(), true);

}  // namespace

void InitCommonControls() {
  RegisterAll();
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
  if (icc == nullptr || icc->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  RegisterAll();
  return TRUE;
}

BOOL PlatformInitRichEdit() {
  RegisterAll();
  return TRUE;
}
