// The hub's mix rules: which reports of the pages make the main window rebuild the mix, and the
// wait of a rebuild for the end of a running playback or encoding of the mix.
#include "common/PrivateNotify.h"
#include "pages/MixParameters.h"
#include "pages/PagePorts.h"
#include "production/waveview/mydrawview.h"
#include "program/LibraryBinding.h"
#include "program/Settings.h"
#include "shell/app/OrvaneDlg.h"

namespace {

// A source counts for the mix when its view exists with more than one block and more than one second.
bool Counts(const mydrawview* v) { return v && v->count > 1 && v->seconds > 1; }

void Repaint(CWnd* w) {
  if (w && w->GetSafeHwnd()) w->Invalidate();
}

}  // namespace

// A music or voice source, a selection or a mix parameter changed: the mix is rebuilt into the
// mix page's view when its sources are there.
void COrvaneDlg::OnMixSource(LPARAM detail) {
  auto* mix = PortOf<IMixOutputPort>(PageRole::Mix);
  if (!mix) return;
  mydrawview* music = MixSourceView(PageRole::Music);
  mydrawview* voice = MixSourceView(PageRole::ProducedAds);
  MixSelections& stored = mix->StoredSelections();
  const auto storeMusic = [&] {
    stored.musicStart = music->selStart;
    stored.musicEnd = music->selEnd;
  };
  const auto storeVoice = [&] {
    stored.voiceStart = voice->selStart;
    stored.voiceEnd = voice->selEnd;
  };
  switch (detail) {
    case MIX_MUSIC_CHOSEN:
      if (!Counts(music)) return;
      storeMusic();
      RebuildMix();
      break;
    case MIX_VOICE_CHOSEN:
      if (!Counts(voice)) return;
      storeVoice();
      if (Counts(music)) {
        RebuildMix();
        storeVoice();
        Repaint(voice);
      } else {
        ApplyVoiceAdjust();
      }
      break;
    case MIX_MUSIC_CROP_ENDED:
    case MIX_VOICE_CROP_ENDED:
      if (!Counts(music)) return;
      if (Counts(voice)) {
        if (stored.musicStart == music->selStart && stored.musicEnd == music->selEnd &&
            stored.voiceStart == voice->selStart && stored.voiceEnd == voice->selEnd) {
          return;
        }
        RebuildMix();
        storeMusic();
        storeVoice();
      } else {
        if (stored.musicStart != music->selStart || stored.musicEnd != music->selEnd) RebuildMix();
        storeMusic();
      }
      break;
    case MIX_PARAM_MUSIC_GAIN:
    case MIX_PARAM_VOICE_GAIN:
    case MIX_PARAM_RATIO:
    case MIX_PARAM_START:
    case MIX_PARAM_INTERVAL: {
      const MixParameters& params = mix->Parameters();
      params.StoreSettings();
      if (auto* m = PortOf<IMixSourcePort>(PageRole::Music)) m->SetMixGain(params.MusicFactor());
      if (auto* v = PortOf<IMixSourcePort>(PageRole::ProducedAds)) v->SetMixGain(params.VoiceFactor());
      if (Counts(music) && Counts(voice)) RebuildMix();
      break;
    }
    case MIX_OUTPUT_FORMAT:
      if (!Counts(music)) return;
      RebuildMix();
      if (g_Telqua.init) g_Telqua.init(g_nOutputRate, g_nOutputChannels, 0);
      break;
    default:
      break;  // the selection moves need no new mix
  }
}

// While the mix page plays or encodes the mix, the build waits for the run's end: the run reads
// the track a build would replace.
void COrvaneDlg::RebuildMix() {
  auto* mix = PortOf<IMixOutputPort>(PageRole::Mix);
  const bool running = m_bMixRunning || (mix && mix->IsRunning());
  if (!m_mixGate.Request(running)) return;
  BuildMixOutput();
  RebuildMixEnvelope();
  Repaint(MixTargetView());
}

void COrvaneDlg::OnMixRunEnded() {
  if (!m_mixGate.RunEnded()) return;
  BuildMixOutput();
  RebuildMixEnvelope();
  Repaint(MixTargetView());
}
