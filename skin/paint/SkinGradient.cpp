/*
 * Chooses and runs the fill for a control's gradient style. SkinFillGradient clears the colour's
 * top byte and asks the plan function for its variant for a Plan: a painter, a band rule, and
 * whether to fill solid first. Paint then carries out that Plan. SkinFillGradientEx does the same
 * for caption buttons with their own plan, then draws the button's face. Band rules come from
 * small read-only tables searched by style: a variant's own table first, then the reference table,
 * then default tent columns.
 */
#include "skin/paint/SkinGradient.h"

#include "skin/paint/SkinBands.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinProfile.h"
#include "skin/paint/SkinSpecialFills.h"

namespace {

using A = BandAmount;
using S = BandShape;

constexpr COLORREF kColourKey = 0x00FE00;

constexpr BandRule Rows(int lastOffset, int divisor, int limit, BandLaw law, int low, int high, bool lighten,
                        A amount, S shape = S::Full) {
  return {BandAxis::Rows, lastOffset, divisor, limit, law, low, high, lighten, amount, shape};
}

constexpr BandRule Cols(int lastOffset, int divisor, int limit, BandLaw law, int low, int high, A amount,
                        S shape = S::Full) {
  // Column rules always darken, because the lighten flag is fixed to false.
  return {BandAxis::Columns, lastOffset, divisor, limit, law, low, high, false, amount, shape};
}

constexpr BandRule WithAmount(BandRule r, A amount) {
  r.amount = amount;
  return r;
}

// Lengthens the loop extent N by one. This changes Pinch57 widths and ramp intensities, which are
// both measured over N rather than n.
constexpr BandRule LongerBy1(BandRule r) {
  r.lengthExtra = 1;
  return r;
}

constexpr auto kTent = BandLaw::Tent;
constexpr auto kRamp = BandLaw::Ramp;
constexpr bool kDark = false;
constexpr bool kLight = true;

// The frame's (reference) rules, by style.
struct StyleRule {
  int style;
  BandRule rule;
};

// Example: style 8 on a 60-row extent closes bands every 3 rows up to row 59, darkening each by
// its tent intensity. The band closing at 30 stays at the base colour, and the bands at the ends
// darken by almost 255.
const StyleRule kReference[] = {
    {7, Rows(-1, 20, 3, kTent, 0, 255, kDark, A::InvWTwoThirds)},
    {8, Rows(-1, 20, 3, kTent, 0, 255, kDark, A::W)},
    {17, Rows(-1, 20, 3, kTent, 0, 255, kDark, A::InvWHalf, S::Lens17)},
    {18, Rows(-1, 20, 3, kTent, 0, 255, kDark, A::WHalf, S::Lens17)},
    {19, Cols(0, 5, 4, kRamp, 30, 185, A::InvWTwoThirds)},
    {20, Cols(0, 5, 4, kRamp, 30, 185, A::WTwoThirds)},
    {21, Rows(0, 10, 8, kRamp, 55, 255, kDark, A::InvWHalf)},
    {22, Rows(0, 10, 8, kRamp, 55, 255, kLight, A::WHalf)},
    {27, Rows(-1, 20, 3, kRamp, 0, 255, kDark, A::InvWTwoThirds, S::Lean27)},
    {28, Rows(-1, 20, 3, kRamp, 0, 255, kDark, A::WTwoThirds, S::Lean27)},
    {37, Rows(0, 20, 3, kRamp, 0, 255, kDark, A::InvWThreeFifths, S::Lean37)},
    {38, Rows(0, 20, 3, kRamp, 0, 255, kDark, A::WTwoThirds, S::Lean37)},
    {47, Rows(-1, 20, 3, kRamp, 0, 255, kLight, A::InvWTwoThirds, S::Lens47)},
    {48, Rows(-1, 20, 3, kRamp, 0, 255, kDark, A::WTwoThirds, S::Lens47)},
    {57, Rows(-1, 20, 3, kTent, 0, 255, kDark, A::InvWTwoThirds, S::Pinch57)},
    {58, LongerBy1(Rows(0, 20, 3, kTent, 0, 255, kDark, A::WTwoThirds, S::Pinch57))},
    {67, Rows(-1, 20, 3, kRamp, 0, 255, kDark, A::InvWTwoThirds, S::Pinch57)},
    {68, LongerBy1(Rows(0, 20, 3, kRamp, 0, 255, kDark, A::WTwoThirds, S::Pinch57))},
    {77, Rows(-1, 20, 3, kRamp, 0, 255, kDark, A::InvWTwoThirds, S::Hook77)},
    {78, LongerBy1(Rows(0, 20, 3, kRamp, 0, 255, kDark, A::WTwoThirds, S::Pinch57))},
    {88, {BandAxis::Rows, 0, 20, 3, kTent, 0, 255, kDark, A::InvWTwoThirds, S::Barrel88, 0, 1}},
    {107, Rows(0, 20, 3, kRamp, 0, 255, kDark, A::InvWThreeFifths, S::Lean107)},
    {108, Rows(0, 20, 3, kRamp, 0, 255, kDark, A::WTwoThirds, S::Lean107)},
    {121, Rows(0, 10, 8, kRamp, 55, 255, kDark, A::InvWTwoThirds, S::Wedge121)},
    {122, Rows(0, 10, 8, kRamp, 55, 255, kLight, A::WTwoThirds, S::Wedge121)},
    {201, Cols(0, 50, 4, kRamp, 0, 255, A::W, S::Shrink201)},
    {921, Rows(0, 10, 8, kRamp, 55, 255, kDark, A::InvWTwoThirds, S::Wedge921)},
    {922, Rows(0, 10, 8, kRamp, 55, 255, kLight, A::WTwoThirds, S::Wedge921)},
    {1021, Rows(0, 10, 8, kRamp, 55, 255, kDark, A::InvWTwoThirds, S::Wedge1021)},
    {1022, Rows(0, 10, 8, kRamp, 55, 255, kLight, A::WTwoThirds, S::Wedge1021)},
};

// The label's rules where they differ from the reference; several classes borrow them.
const StyleRule kLabel[] = {
    {8, Rows(-1, 20, 3, kTent, 0, 255, kDark, A::WTwoThirds)},
    {17, Rows(-1, 20, 3, kTent, 0, 255, kDark, A::InvWTwoThirds, S::Lens17)},
    {18, Rows(-1, 20, 3, kTent, 0, 255, kDark, A::WTwoThirds, S::Lens17)},
    {19, Cols(0, 50, 4, kRamp, 0, 255, A::InvW)},
    {20, Cols(0, 50, 4, kRamp, 0, 255, A::W)},
    {21, Rows(0, 20, 3, kRamp, 0, 255, kDark, A::InvWTwoThirds)},
    {22, Rows(0, 20, 3, kRamp, 0, 255, kDark, A::WTwoThirds)},
    {47, Rows(-1, 20, 3, kRamp, 0, 255, kDark, A::InvWTwoThirds, S::Lens47)},
    {107, Rows(-1, 20, 3, kRamp, 0, 255, kDark, A::InvWThreeFifths, S::Lean107)},
    {108, Rows(-1, 20, 3, kRamp, 0, 255, kDark, A::WTwoThirds, S::Lean107)},
};

// The effects window's label: 17 and 18 over one row more with a quarter lens.
const StyleRule kLabelEffects[] = {
    {17, {BandAxis::Rows, 0, 20, 3, kTent, 0, 255, kDark, A::InvWTwoThirds, S::QuarterLens, 1, 0, true}},
    {18, {BandAxis::Rows, 0, 20, 3, kTent, 0, 255, kDark, A::WTwoThirds, S::QuarterLens, 1, 0, true}},
    {27, LongerBy1(Rows(0, 20, 3, kTent, 0, 255, kDark, A::InvWTwoThirds, S::Pinch57))},
    {28, LongerBy1(Rows(0, 20, 3, kTent, 0, 255, kDark, A::WTwoThirds, S::Pinch57))},
};

// A divisor and limit of 1 give a step of 1, so list rows are shaded one pixel row at a time, with
// the ramp capped at 215.
const StyleRule kListOwn[] = {
    {21, Rows(0, 1, 1, kRamp, 0, 215, kDark, A::InvWTwoThirds)},
    {22, Rows(0, 1, 1, kRamp, 0, 215, kDark, A::WHalf)},
};

// In 21 and 22 the ramp is held to 150..255, so InvW never darkens by more than 105.
const StyleRule kButtonOwn[] = {
    {7, Rows(-1, 20, 3, kTent, 0, 255, kDark, A::InvW)},
    {8, Rows(-1, 20, 3, kTent, 0, 255, kDark, A::W)},
    {19, Cols(0, 50, 4, kRamp, 0, 255, A::InvW)},
    {20, Cols(0, 50, 4, kRamp, 0, 255, A::WFourFifths)},
    {21, Rows(0, 20, 3, kRamp, 150, 255, kDark, A::InvW, S::ButtonInset)},
    {22, Rows(0, 20, 3, kRamp, 150, 255, kDark, A::WTwoThirds, S::ButtonInset)},
};

const StyleRule kMenuOwn[] = {
    {7, Rows(-1, 20, 3, kTent, 0, 255, kDark, A::InvW)},
    {8, Rows(-1, 20, 3, kTent, 0, 255, kDark, A::W)},
};

// The column ramps of 19 and 20 stop at 105, so InvW darkens by 150 to 255, and W by at most 105.
const StyleRule kTabOwn[] = {
    {9, Cols(-1, 50, 4, kTent, 0, 255, A::InvWTwoThirds)},
    {10, Cols(-1, 50, 4, kTent, 0, 255, A::WTwoThirds)},
    {19, Cols(0, 50, 4, kRamp, 0, 105, A::InvW)},
    {20, Cols(0, 50, 4, kRamp, 0, 105, A::W)},
};

// The tent is held to 5..215, so neither the ends nor the middle reach full strength. In 21 and 22
// the step may grow to 8.
const StyleRule kCaptionButtonOwn[] = {
    {7, Rows(-1, 20, 3, kTent, 5, 215, kDark, A::InvW)},
    {8, Rows(-1, 20, 3, kTent, 5, 215, kDark, A::W)},
    {21, Rows(0, 20, 8, kRamp, 0, 225, kDark, A::InvW)},
    {22, Rows(0, 20, 8, kRamp, 0, 225, kDark, A::W)},
};

template <size_t N>
const BandRule* Find(const StyleRule (&table)[N], int style) {
  // The search is linear and the first matching entry wins. The pointer refers into a static
  // table, so it stays valid.
  for (const StyleRule& r : table) {
    if (r.style == style) return &r.rule;
  }
  return nullptr;
}

BandRule ReferenceDefault(int style);

// The table's rule; styles reach here only where the table has them, the default guards the rest.
BandRule RuleOr(const BandRule* rule, int style) {
  return rule != nullptr ? *rule : ReferenceDefault(style);
}

bool In(int style, int from, int to) {
  return style >= from && style <= to;
}

// The default columns; style 9 darkens by 255 - w instead of w.
BandRule DefaultRule(int lastOffset, int divisor, int style) {
  // Example: a 300-pixel extent with divisor 50 gives step 6, which is clamped to 4.
  return Cols(lastOffset, divisor, 4, kTent, 0, 255, style == 9 ? A::InvW : A::W);
}

BandRule ReferenceDefault(int style) {
  return DefaultRule(0, 50, style);
}

enum class Painter { Bands, Caption, Strips, ColourKey, TopStrips, Diamond, DiamondInverted };

struct Plan {
  Painter painter = Painter::Bands;
  // A default Plan is bands over the style-0 default columns with no solid fill first; each plan
  // function overwrites only what it needs.
  BandRule rule = ReferenceDefault(0);
  bool plainFirst = false;
};

Plan BandsOf(const BandRule& rule) {
  Plan p;
  p.rule = rule;
  return p;
}

// A rule of the first table that has the style, else the reference rule, else the fallback.
Plan Pick(const BandRule* own, int style, const BandRule& fallback) {
  if (own != nullptr) return BandsOf(*own);
  if (const BandRule* ref = Find(kReference, style)) return BandsOf(*ref);
  return BandsOf(fallback);
}

Plan FramePlan(int style) {
  Plan p;
  // Styles 321 to 324 take the caption painter and 327 and 328 take fixed strips. Style 330 takes
  // the colour key only when the profile asks for it. Every other style takes the reference rule,
  // or else the default columns.
  if (In(style, 321, 324))
    p.painter = Painter::Caption;
  else if (style == 327 || style == 328)
    p.painter = Painter::Strips;
  else if (style == 330 && GetSkinProfile().frameColourKeyStyle)
    p.painter = Painter::ColourKey;
  else
    p = Pick(nullptr, style, ReferenceDefault(style));
  // Styles below 10 get a solid fill under their bands. Pixels no band covers, such as the last
  // row of a rule with lastOffset -1, then show the base colour.
  p.plainFirst = style < 10;
  return p;
}

Plan LabelPlan(int style) {
  Plan p;
  const bool effects = GetSkinProfile().effectsLabelBands;
  static const int kOwn[] = {7,  8,  9,  10, 17, 18, 19, 20, 21, 22,  27,
                             28, 37, 38, 47, 48, 57, 58, 77, 78, 107, 108};
  bool own = false;
  for (int s : kOwn) own = own || s == style;
  // With the effects profile, 211 gets top strips, 17, 18, 27 and 28 get the effects rules, and
  // styles from 47 up fall to the default columns. Otherwise a listed style tries the label table,
  // then the reference table. Example: 37 without effects takes reference rule 37.
  if (effects && style == 211) {
    p.painter = Painter::TopStrips;
  } else if (effects && Find(kLabelEffects, style) != nullptr) {
    p = BandsOf(RuleOr(Find(kLabelEffects, style), style));
  } else if (!own || (effects && style >= 47)) {
    p = BandsOf(ReferenceDefault(style));
  } else {
    p = Pick(Find(kLabel, style), style, ReferenceDefault(style));
  }
  p.plainFirst = style < 10;
  return p;
}

Plan BalloonPlan(int style) {
  Plan p = BandsOf(ReferenceDefault(style));
  // Styles 8 and 17 to 22 borrow the label rules. Style 7 and the 27/28/37/38 group take reference
  // rules, while 9 and 10, which the reference table lacks, keep the default columns.
  if (style == 8 || In(style, 17, 22))
    p = BandsOf(RuleOr(Find(kLabel, style), style));
  else if (In(style, 7, 10) || style == 27 || style == 28 || style == 37 || style == 38)
    p = Pick(nullptr, style, p.rule);
  p.plainFirst = style < 10;
  return p;
}

Plan ListPlan(int style) {
  // No list Plan sets plainFirst, so lists never get a solid fill first.
  if (style == 21 || style == 22) return BandsOf(RuleOr(Find(kListOwn, style), style));
  if (style == 8 || In(style, 17, 20)) return BandsOf(RuleOr(Find(kLabel, style), style));
  if (In(style, 7, 9) || style == 27 || style == 28 || style == 37 || style == 38) {
    return Pick(nullptr, style, ReferenceDefault(style));
  }
  return BandsOf(ReferenceDefault(style));
}

Plan ButtonPlan(int style) {
  // The fallback is columns closing every n / 40 pixels, clamped to 1..4; with lastOffset -1, the
  // last pixel column gets no band.
  const BandRule fallback = DefaultRule(-1, 40, style);
  Plan p = BandsOf(fallback);
  // The button's own table wins; 17 and 18 borrow the label's lens rules.
  if (const BandRule* own = Find(kButtonOwn, style))
    p = BandsOf(*own);
  else if (style == 17 || style == 18)
    p = BandsOf(RuleOr(Find(kLabel, style), style));
  else if (style == 27 || style == 28 || style == 37 || style == 38)
    p = Pick(nullptr, style, fallback);
  p.plainFirst = style < 10;
  return p;
}

Plan ComboPlan(int style) {
  const BandRule fallback = DefaultRule(-1, 50, style);
  Plan p = BandsOf(fallback);
  // Style 7 takes the reference rule when present; every combo style gets a solid fill first.
  if (style == 8 || In(style, 19, 22))
    p = BandsOf(RuleOr(Find(kLabel, style), style));
  else if (style == 7)
    p = Pick(nullptr, style, fallback);
  p.plainFirst = true;
  return p;
}

Plan MenuPlan(int style) {
  const BandRule fallback = DefaultRule(-1, 40, style);
  Plan p = BandsOf(fallback);
  // Own rules for 7 and 8 darken at full tent strength; 17 to 22 borrow the label rules.
  if (const BandRule* own = Find(kMenuOwn, style))
    p = BandsOf(*own);
  else if (In(style, 17, 22))
    p = BandsOf(RuleOr(Find(kLabel, style), style));
  else if (style == 27 || style == 28 || style == 37 || style == 38)
    p = Pick(nullptr, style, fallback);
  p.plainFirst = true;
  return p;
}

Plan TabPlan(int style) {
  Plan p;
  if (const BandRule* own = Find(kTabOwn, style)) return BandsOf(*own);
  if (style == 8 || style == 17 || style == 18) return BandsOf(RuleOr(Find(kLabel, style), style));
  if (style == 7 || style == 27 || style == 28 || style == 37 || style == 38)
    return BandsOf(RuleOr(Find(kReference, style), style));
  // Any style without a rule is drawn as a diamond, inverted only for style 11. A tab Plan never
  // fills solid first.
  p.painter = style == 11 ? Painter::DiamondInverted : Painter::Diamond;
  return p;
}

Plan PlanFor(SkinGradientVariant variant, int style) {
  switch (variant) {
    case SkinGradientVariant::Frame:
      return FramePlan(style);
    case SkinGradientVariant::Label:
      return LabelPlan(style);
    case SkinGradientVariant::BalloonTip:
      return BalloonPlan(style);
    case SkinGradientVariant::ListCtrl:
      return ListPlan(style);
    case SkinGradientVariant::Button:
      return ButtonPlan(style);
    case SkinGradientVariant::ColorComboBox:
      return ComboPlan(style);
    case SkinGradientVariant::Menu:
      return MenuPlan(style);
    case SkinGradientVariant::TabCtrl:
      return TabPlan(style);
  }
  // Reached only for a variant outside the enumerators, which is then painted as a frame.
  return FramePlan(style);
}

// The caption buttons' rules: the reference set with their own 7, 8, 21 and 22, and the default
// columns for the frame-only styles.
Plan CaptionButtonPlan(int style) {
  if (const BandRule* own = Find(kCaptionButtonOwn, style)) return BandsOf(*own);
  // The frame's caption and key styles, and 107 and 108, take the default columns instead of their
  // frame painters or reference rules. No caption-button Plan fills solid first.
  if (style == 107 || style == 108 || In(style, 321, 326) || style == 330)
    return BandsOf(ReferenceDefault(style));
  if (style == 327 || style == 328) {
    Plan p;
    p.painter = Painter::Strips;
    return p;
  }
  return Pick(nullptr, style, ReferenceDefault(style));
}

void Paint(HDC dc, COLORREF colour, const RECT& rc, int style, const Plan& plan, SkinFrameTraits frame) {
  // The solid fill goes first, so the painter's output lands on top of it.
  if (plan.plainFirst) FillSolid(dc, rc, colour);
  switch (plan.painter) {
    case Painter::Bands:
      FillBands(dc, colour, rc, plan.rule);
      return;
    case Painter::Caption:
      FillCaptionBar(dc, colour, rc, style, frame);
      return;
    case Painter::Strips:
      FillFixedStrips(dc, colour, rc);
      return;
    case Painter::ColourKey:
      FillSolid(dc, rc, kColourKey);
      return;
    case Painter::TopStrips:
      FillTopStrips(dc, colour, rc);
      return;
    case Painter::Diamond:
      FillDiamond(dc, colour, rc, false);
      return;
    case Painter::DiamondInverted:
      FillDiamond(dc, colour, rc, true);
      return;
  }
}

}  // namespace

void SkinFillGradient(HDC dc, COLORREF colour, int left, int top, int right, int bottom, int style,
                      SkinGradientVariant variant, SkinFrameTraits frame) {
  const RECT rc{left, top, right, bottom};
  // Clearing the top byte keeps a system-colour index or palette flag out of every shade derived
  // below.
  colour &= 0xFFFFFF;
  // In notify-owner mode the frame keys its caption area out before painting it.
  if (variant == SkinGradientVariant::Frame && frame.notifyOwner && In(style, 321, 326)) {
    // The key fill comes before the plan's painter, so only pixels that painter leaves untouched
    // keep the key colour.
    FillSolid(dc, rc, kColourKey);
  }
  Paint(dc, colour, rc, style, PlanFor(variant, style), frame);
}

void SkinFillGradientEx(HDC dc, COLORREF colour, int left, int top, int right, int bottom, int style,
                        int face) {
  const RECT rc{left, top, right, bottom};
  colour &= 0xFFFFFF;
  // Default frame traits are passed because no caption-button Plan chooses the caption painter;
  // the face is drawn after the background, so it sits on top.
  Paint(dc, colour, rc, style, CaptionButtonPlan(style), {});
  PaintCaptionButtonFace(dc, colour, rc, face);
}
