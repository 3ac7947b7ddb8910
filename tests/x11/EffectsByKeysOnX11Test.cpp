// The real program's effects window by keys on a 1024x768 X desktop, without a window manager and
// under openbox: closed by Esc or by Enter it opens again at the next press of "输出音效调整" (a
// click, or Enter on the button, which has the keys back). The screens are saved to
// build/test-artifacts/.
#include <string>
#include <vector>

#include "DesktopFixture.h"

namespace {

using namespace x11desktop;

template <typename Wm>
class EffectsByKeysOnX11 : public DesktopOnX11<Wm> {
 protected:
  // The effects window from a click on "输出音效调整" of the mix page, once it shows.
  XClient OpenEffects(const XClient& main) {
    this->Click(main, kMixTabX, kTabRowY);
    this->Settled();
    const std::vector<std::uint32_t> before = this->Settled();
    this->ClickAt(main, kEffectsButton);
    const XClient effects = this->NewWindow({main.window}, 100);
    if (effects.window != 0) this->ExpectShownOnTop(effects, before, "fx-keys-opened");
    return effects;
  }

  // The effects window (a window shown again may be a new X window) once it shows; none within the
  // time.
  XClient Effects(const XClient& main, int seconds) {
    return this->Titled(reinterpret_cast<const char*>(u8"广告音乐输出效果调整"), {main.window}, seconds);
  }
};

TYPED_TEST_SUITE(EffectsByKeysOnX11, WindowManagers, WmName);

TYPED_TEST(EffectsByKeysOnX11, ClosedByEscapeOrEnterItOpensAgainAtOnePress) {
  XScreen& screen = *this->screen;
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  XClient effects = this->OpenEffects(main);
  ASSERT_NE(effects.window, 0u) << "no effects window";

  {
    SCOPED_TRACE("Escape, then one click on 输出音效调整");
    screen.Key("Escape");
    ASSERT_TRUE(this->Gone(effects.window)) << "Escape left the effects window open";
    this->Settled();
    ASSERT_NE(this->Find(main.window).window, 0u) << "Escape reached the main window";
    this->ClickAt(main, kEffectsButton);
    effects = this->Effects(main, 20);
    ASSERT_NE(effects.window, 0u) << "one click after Escape did not open it";
    ASSERT_TRUE(screen.SavePng(this->Settled(), this->Shot("fx-keys-after-escape")));
  }

  SCOPED_TRACE("Enter, then Enter on 输出音效调整, which has the keys back");
  screen.Key("Return");
  ASSERT_TRUE(this->Gone(effects.window)) << "Enter left the effects window open";
  this->Settled();
  ASSERT_NE(this->Find(main.window).window, 0u) << "Enter reached the main window";
  screen.Key("Return");
  ASSERT_NE(this->Effects(main, 20).window, 0u) << "one Enter after Enter did not open it";
  ASSERT_TRUE(screen.SavePng(this->Settled(), this->Shot("fx-keys-after-enter")));
}

}  // namespace
