// The mix page's view and the looks of its labels, sliders and buttons.
#include "pages/MixOutputPage.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "program/Settings.h"
#include "resources/Orvane/OrvaneIds.h"

namespace {

// Face name for the labels whose look asks for it.
constexpr const char* kKaiti = "楷体";
// CLR_INVALID matches no real colour, so black (0) still counts as a fill or gradient end.
constexpr COLORREF kNone = CLR_INVALID;

// One label style. Apply changes only the settings a look gives, so kNone and a zero height leave
// the label's own settings in place.
struct LabelLook {
  COLORREF fill;      // kNone: the page shows through
  COLORREF text;
  int height;         // 0: the dialog's font size
  bool kaiti;
  COLORREF gradientEnd;  // kNone: no gradient
};

// Bands that darken to black carry light text. The bright green one darkens only as far as its
// near-black text still reads on (RGB(27, 135, 24)): light text would not read on its bright end.
const LabelLook kGainValue = {0xF84040, kPageLightText, 12, true, 0x000001};
const LabelLook kRatioValue = {0xF84040, kPageLightText, 12, true, 0x000000};
const LabelLook kTimeValue = {0x30FE36, 0x020202, 12, true, 0x18871B};
const LabelLook kStatus = {0x623604, kPageLightText, 12, true, 0x000000};
const LabelLook kGroupTitle = {0x020202, 0x020202, 0, false, 0x000000};

// Value labels in the order of the parameters.
const LabelLook* const kValueLooks[kMixParamCount] = {&kGainValue, &kGainValue, &kRatioValue,
                                                      &kTimeValue, &kTimeValue, &kGainValue,
                                                      &kGainValue, &kTimeValue, &kTimeValue};

// A group-title caption first takes the kGroupTitle look, and then its own text colour from this
// table.
struct Caption {
  UINT id;
  COLORREF text;
  bool groupTitle;
};

const Caption kCaptions[] = {
    {IDC_MIX_MUSIC_CAPTION, 0x3A4800, false},    {IDC_MIX_VOICE_CAPTION, 0x3A4800, false},
    {IDC_MIX_RATIO_CAPTION, 0x804800, false},    {IDC_MIX_RATIO_MUSIC, 0x804800, false},
    {IDC_MIX_RATIO_VOICE, 0x804800, false},      {IDC_MIX_LEFT_CAPTION, 0xC00000, false},
    {IDC_MIX_RIGHT_CAPTION, 0xC00000, false},    {IDC_MIX_START_CAPTION, 0x005C00, false},
    {IDC_MIX_INTERVAL_CAPTION, 0x005C00, false}, {IDC_MIX_TAIL_CAPTION, 0x005C00, false},
    {IDC_MIX_REPEATS_CAPTION, 0x005C00, false},  {IDC_MIX_GAIN_GROUP, 0x020202, true},
    {IDC_MIX_TIME_GROUP, 0x020202, true},        {IDC_MIX_OUTPUT_GROUP, 0x020202, true},
};
// The count must equal the size of m_lblCaptions, which ExchangeCaptions and StyleLabels fill by
// index.
static_assert(std::size(kCaptions) == 14);

struct SliderColours {
  COLORREF thumb, selection, channel;
};
const SliderColours kParamSlider = {0x0000FF, 0x37FF37, 0xFF0000};
// The ratio slider has its own colours, and the position slider has a third set.
const SliderColours kRatioSlider = {0x00FFFF, 0xFF3737, 0x00FF00};
const SliderColours kPositionSlider = {0x00FF00, 0xFFFF37, 0x0000FF};

struct ButtonFace {
  UINT icon;
  const char* tip;
};

void Apply(CSkinLabel& label, const LabelLook& look) {
  if (look.fill != kNone) label.SetFillColor(look.fill);
  label.SetForeColor(look.text);
  if (look.kaiti) label.SetFaceName(kKaiti);
  if (look.height) label.SetCharHeight(look.height);
  // The gradient runs from the fill set above to this end colour.
  if (look.gradientEnd != kNone) label.SetGradientFill(TRUE, look.gradientEnd);
}

void Apply(CSkinSlider& slider, const SliderColours& colours) {
  // One tick for every position, so each integer value is marked.
  slider.SetTicFreq(1);
  slider.SetThumbColor(colours.thumb);
  slider.SetSelectionColor(colours.selection);
  slider.SetChannelColor(colours.channel);
}

}  // namespace

void CMixOutputPage::ExchangeCaptions(CDataExchange* pDX) {
  for (std::size_t i = 0; i < std::size(kCaptions); ++i) {
    DDX_Control(pDX, static_cast<int>(kCaptions[i].id), m_lblCaptions[i]);
  }
}

// The view lies over the frame label, 2 pixels up and to the left, and starts empty.
void CMixOutputPage::CreateView() {
  // Called from OnInitDialog after the data exchange, so the frame label already has a window to
  // measure. The page owns the view and deletes it in its destructor.
  m_pView = new mydrawview;
  // A small placeholder scroll size, kept until ApplyZoom or the mix sets a real one.
  m_pView->SetScrollSizes(MM_TEXT, CSize(100, 10));
  CRect frame;
  m_lblFrame.GetWindowRect(&frame);
  ScreenToClient(&frame);
  frame.OffsetRect(-2, -2);
  m_pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, frame, this, IDC_MIX_VIEW);
  mydrawview& v = *m_pView;
  v.ownerWnd = m_hWnd;
  v.selEditing = false;
  v.pickStart = false;
  v.pickEnd = false;
  v.dragMode = 0;
  // The view is given the same output rate and channel count that the output-effects library
  // starts with.
  v.rate = g_nOutputRate;
  v.channels = g_nOutputChannels;
  v.seconds = 0;
  v.kind = 0;
  v.CreateFonts(true);
  v.SetTrackPath("");
  v.LoadTimeInfo();
  // The view holds no blocks yet, so the zoom buttons and the repaint on show do nothing until a
  // mix is shown.
  v.count = 0;
  v.FreeTrackData();
  v.selStart = 0;
  v.selEnd = 0;
}

void CMixOutputPage::StyleLabels() {
  m_lblFrame.SetFillColor(g_crInterfaceTint).SetForeColor(0x080808).SetCharHeight(16);
  m_lblFrame.SetGradientFill(TRUE, 0x000000);
  // The frame's gradient style and shadow are set directly on the label's fields.
  m_lblFrame.m_nGradientStyle = 21;
  m_lblFrame.m_bGradientShadow = 1;
  for (const MixParamControl& c : MixParamControls()) {
    Apply(ValueLabelOf(c.param), *kValueLooks[static_cast<int>(c.param)]);
  }
  Apply(m_lblStatus, kStatus);
  for (std::size_t i = 0; i < std::size(kCaptions); ++i) {
    if (kCaptions[i].groupTitle) Apply(m_lblCaptions[i], kGroupTitle);
    m_lblCaptions[i].SetForeColor(kCaptions[i].text);
    m_lblCaptions[i].SetTransparentBack(TRUE);
  }
}

void CMixOutputPage::StyleSliders() {
  for (const MixParamControl& c : MixParamControls()) {
    CSkinSlider& slider = SliderOf(c.param);
    const MixParamRange& range = RangeOf(c.param);
    // A slider position is the value plus the offset. With an offset of 20 and a high of 20, the
    // positions run from 0 to 40, and value -20 sits at the left end.
    slider.SetRange(0, range.high + c.sliderOffset, TRUE);
    slider.SetPos(range.defaultValue + c.sliderOffset);
    Apply(slider, c.param == MixParam::kRatio ? kRatioSlider : kParamSlider);
  }
  // The position slider keeps this range until a run sets its own through SetPositionRange.
  m_sldPosition.SetRange(0, 60, TRUE);
  m_sldPosition.SetPos(6);
  Apply(m_sldPosition, kPositionSlider);
}

void CMixOutputPage::StyleButtons() {
  const std::pair<CSkinButton*, ButtonFace> faces[] = {
      {&m_btnZoomIn, {IDI_ZOOM_IN, "增加波形显示精度"}},
      {&m_btnZoomOut, {IDI_ZOOM_OUT, "减少波形显示精度"}},
      {&m_btnEffects, {IDI_OUTPUT_EFFECTS, "用音效器调整输出的声音"}},
      {&m_btnPlay, {IDI_PLAY, "播放或暂停广告合成音乐"}},
      {&m_btnStop, {IDI_STOP, "停止播放广告合成音乐"}},
      {&m_btnMix, {IDI_MIX_ENCODE, "产生广告合成音乐"}},
  };
  // Each button gets the main window's button look, with its icon and tooltip.
  for (const auto& [button, face] : faces) ApplyMainButtonLook(*button, PageButtonLook(face.icon, face.tip));
  MainButtonLook sync = PageButtonLook(0, "同步调整左右声道音量大小");
  // The sync check box is drawn transparent and gets no icon from its look; its two icons are
  // assigned below.
  sync.transparent = true;
  ApplyMainButtonLook(m_chkSync, sync);
  // Linked chain while ticked, broken chain otherwise.
  m_chkSync.AssignIcons(IDI_SYNC_ON, IDI_SYNC_OFF);
  // Starts unticked, matching the unlinked channels that OnInitDialog sets in m_bSyncChannels.
  m_chkSync.SetChecked(FALSE);
}
