// The base of the main window's tab pages: a skinned child dialog on the pages' background that
// does not move the main window when dragged. The main window's close path asks every page to
// stop its work and let go of what it holds before the shared state is freed.
#pragma once

#include "skin/controls/SkinButton.h"
#include "skin/windows/SkinDialog.h"

class CPageBase : public CSkinDialog {
 public:
  explicit CPageBase(UINT templateId) : CSkinDialog(templateId, nullptr), m_nTemplateId(templateId) {}

  UINT TemplateId() const { return m_nTemplateId; }
  // Stop the page's workers and wait for them, free its views and buffers. The main window
  // calls it once, on its own thread, before it frees the key data, the dialogs and the voice.
  virtual void OnMainWindowClosing() {}

 protected:
  BOOL OnInitDialog() override;

 private:
  UINT m_nTemplateId;
};

// The face every button of the main window and its pages wears: icon, the tint as face colour,
// the raised gradient faces and a balloon tip.
struct MainButtonLook {
  UINT icon = 0;
  COLORREF face = 0;
  COLORREF hoverText = 0x0000FF;
  COLORREF normalText = 0;
  const char* tip = nullptr;  // none when null
  bool transparent = false;
};
void ApplyMainButtonLook(CSkinButton& button, const MainButtonLook& look);
// The look of the pages' buttons: the interface tint, red text on hover, black text otherwise.
MainButtonLook PageButtonLook(UINT icon, const char* tip);

// The text of the pages' status lines and value labels: their bands darken to black, on which a
// near-black text would vanish.
constexpr COLORREF kPageLightText = RGB(236, 240, 248);
