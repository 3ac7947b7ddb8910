// The hub's part in the mix: a report of the pages becomes an event of the mix session, handed
// over with the music and the voice as their pages show them now; what the session decided is then
// shown in the pages.
#include <optional>

#include "common/PrivateNotify.h"
#include "mixsession/MixSession.h"
#include "pages/MixTrackView.h"
#include "pages/PagePorts.h"
#include "production/waveview/mydrawview.h"
#include "program/Settings.h"
#include "shell/app/OrvaneDlg.h"

namespace {

struct SourceEvent {
  LPARAM detail;
  MixEvent event;
};

const SourceEvent kSourceEvents[] = {
    {MIX_MUSIC_CHOSEN, MixEvent::kMusicChosen},        {MIX_MUSIC_START_MOVED, MixEvent::kSelectionMoved},
    {MIX_MUSIC_END_MOVED, MixEvent::kSelectionMoved},  {MIX_VOICE_CHOSEN, MixEvent::kVoiceChosen},
    {MIX_VOICE_START_MOVED, MixEvent::kSelectionMoved}, {MIX_VOICE_END_MOVED, MixEvent::kSelectionMoved},
    {MIX_MUSIC_CROP_ENDED, MixEvent::kCropEnded},      {MIX_VOICE_CROP_ENDED, MixEvent::kCropEnded},
    {MIX_PARAM_MUSIC_GAIN, MixEvent::kParameterChanged}, {MIX_PARAM_VOICE_GAIN, MixEvent::kParameterChanged},
    {MIX_PARAM_RATIO, MixEvent::kParameterChanged},    {MIX_PARAM_START, MixEvent::kParameterChanged},
    {MIX_PARAM_INTERVAL, MixEvent::kParameterChanged}, {MIX_OUTPUT_FORMAT, MixEvent::kOutputFormatChanged},
};

std::optional<MixEvent> SourceEventOf(LPARAM detail) {
  for (const SourceEvent& e : kSourceEvents) {
    if (e.detail == detail) return e.event;
  }
  return std::nullopt;
}

void Repaint(CWnd* w) {
  if (w && w->GetSafeHwnd()) w->Invalidate();
}

}  // namespace

// A music or voice source, a selection, a mix parameter or the output format changed. Without the
// mix page, which loads the session's parameters and shows its mix, there is no mix.
void COrvaneDlg::OnMixSource(LPARAM detail) {
  const std::optional<MixEvent> event = SourceEventOf(detail);
  if (!event || !PortOf<IMixOutputPort>(PageRole::Mix)) return;
  HandToMixSession(*event);
}

void COrvaneDlg::HandToMixSession(MixEvent event) {
  auto* mix = PortOf<IMixOutputPort>(PageRole::Mix);
  m_mixSession->SetSources(MixSourceTrack(PageRole::Music), MixSourceTrack(PageRole::ProducedAds));
  const MixOutcome outcome = m_mixSession->Handle(event, mix && mix->IsRunning());
  if (outcome.gainsChanged) {
    const MixParameters& params = m_mixSession->Parameters();
    if (auto* m = PortOf<IMixSourcePort>(PageRole::Music)) m->SetMixGain(params.MusicFactor());
    if (auto* v = PortOf<IMixSourcePort>(PageRole::ProducedAds)) v->SetMixGain(params.VoiceFactor());
  }
  mydrawview* voice = MixSourceView(PageRole::ProducedAds);
  if (outcome.voiceTablesChanged && voice && m_mixSession->Voice()) ShowMixTables(*voice, *m_mixSession->Voice());
  // A voice that counts is shown anew, whether the mix was built, waits or only the voice was adjusted.
  if (event == MixEvent::kVoiceChosen && outcome.decision != MixDecision::kNone) Repaint(voice);
  switch (outcome.decision) {
    case MixDecision::kRebuilt:
      if (mix) mix->ShowMix();
      break;
    case MixDecision::kVoiceAdjusted:
      Repaint(Page(PageRole::ProducedAds));
      break;
    default: break;
  }
}
