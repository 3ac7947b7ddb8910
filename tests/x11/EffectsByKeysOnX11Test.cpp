// The real program's effects window by keys on a 1024x768 X desktop, without a window manager and
// under openbox: closed by Esc or by Enter it opens again at the next press of "输出音效调整" (a
// click, or Enter on the button, which has the keys back); inside it Tab and Shift+Tab walk from
// the tabs to the chain list and the switches, each showing where the keys are, Space switches an
// effect on and off (its row turns red and back), and Down and Up move the list's selection. The
// screens are saved to build/test-artifacts/.
#include <string>
#include <vector>

#include "DesktopFixture.h"

namespace {

using namespace x11desktop;

// A row of the chain list whose effect is on: white on red, as the screen shows it.
constexpr std::uint32_t kOnRowBack = 0xFF1010;
// Pixels a focus mark or a selection changes at least.
constexpr int kMark = 20;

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

  // A key, then the screen once more than `pixels` of `r` changed; false when they did not.
  bool KeyChanges(std::initializer_list<const char*> keys, const ScreenRect& r, int pixels,
                  const char* shot) {
    const std::vector<std::uint32_t> before = this->Settled();
    this->screen->Chord(keys);
    const std::vector<std::uint32_t> after = this->ChangedFrom(before, r, pixels);
    this->screen->SavePng(after, this->Shot(shot));
    return Differing(before, after, r) > pixels;
  }

  // Pixels of `r` in the colours of a row whose effect is on, once the screen has settled.
  int OnRowPixels(const ScreenRect& r) {
    const std::vector<std::uint32_t> now = this->Settled();
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) n += now[At(x, y)] == kOnRowBack;
    return n;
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

TYPED_TEST(EffectsByKeysOnX11, TabShiftTabSpaceAndTheArrowsWorkInTheWindow) {
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  const XClient opened = this->OpenEffects(main);
  ASSERT_NE(opened.window, 0u) << "no effects window";
  const ScreenRect fx = this->Find(opened.window).rect;
  ASSERT_EQ(this->OnRowPixels(fx), 0) << "a row shows on before any switch";

  // The keys start on the tabs: the chain list, then 图形均衡器, each showing the keys.
  ASSERT_TRUE(this->KeyChanges({"Tab"}, fx, kMark, "fx-keys-list")) << "no mark on the chain list";
  ASSERT_TRUE(this->KeyChanges({"Tab"}, fx, kMark, "fx-keys-switch")) << "no mark on the switch";
  // Space switches the equaliser on: its row turns red; once more, off.
  ASSERT_TRUE(this->KeyChanges({"space"}, fx, kMark, "fx-keys-switch-on"));
  EXPECT_GT(this->OnRowPixels(fx), 500) << "the equaliser's row does not show on";
  ASSERT_TRUE(this->KeyChanges({"space"}, fx, kMark, "fx-keys-switch-off"));
  EXPECT_EQ(this->OnRowPixels(fx), 0) << "the equaliser's row stays on";
  // Back to the list, where Down selects the first row and then the second, Up the first again.
  ASSERT_TRUE(this->KeyChanges({"Shift_L", "Tab"}, fx, kMark, "fx-keys-back-to-list"))
      << "Shift+Tab did not leave the switch";
  EXPECT_TRUE(this->KeyChanges({"Down"}, fx, kMark, "fx-keys-down-1")) << "Down selected no row";
  EXPECT_TRUE(this->KeyChanges({"Down"}, fx, kMark, "fx-keys-down-2")) << "Down did not move";
  EXPECT_TRUE(this->KeyChanges({"Up"}, fx, kMark, "fx-keys-up")) << "Up did not move";
  // Shift+Tab goes on to the tabs, and Right to the equaliser page.
  ASSERT_TRUE(this->KeyChanges({"Shift_L", "Tab"}, fx, kMark, "fx-keys-back-to-tabs"));
  EXPECT_TRUE(this->KeyChanges({"Right"}, fx, fx.w * fx.h / 8, "fx-keys-eq-page"))
      << "the tabs lost the keys";
  EXPECT_NE(this->Find(opened.window).window, 0u) << "the window closed";
}

}  // namespace
