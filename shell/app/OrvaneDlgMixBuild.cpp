// The mix builder's part in the main window: the music and voice selections of the music page's
// and the produced-advertisement page's views become the mix in the mix page's view, and the
// view's block tables are rebuilt from its PCM.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "audio/MixBuilder.h"
#include "audio/PcmEnvelope.h"
#include "pages/MixParameters.h"
#include "pages/PagePorts.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "program/Settings.h"
#include "shell/app/OrvaneDlg.h"

namespace {

VoiceAdjustHooks VoiceAdjustLibrary() {
  VoiceAdjustHooks hooks;
  if (!g_Brevix.change) return hooks;
  if (g_Brevix.get_sample) hooks.sampleRate = [] { return g_Brevix.get_sample(); };
  if (g_Brevix.get_ch) hooks.channels = [] { return g_Brevix.get_ch(); };
  if (g_Brevix.init) hooks.init = [](int rate, int channels) { g_Brevix.init(rate, channels, 0); };
  hooks.change = [](std::uint8_t* pcm, int bytes) { g_Brevix.change(reinterpret_cast<short*>(pcm), bytes, 0); };
  return hooks;
}

// Tables, levels and block count of a view from its own PCM. A view whose block count changes
// gets its whole track selected.
void RebuildViewTables(mydrawview& v, int channels) {
  const int pcmBytes = std::min(v.pcmBytes, static_cast<int>(v.pcm.size()));
  if (pcmBytes <= 1) return;
  PcmEnvelope env = BuildPcmEnvelope(std::span<const std::uint8_t>(v.pcm.data(), static_cast<std::size_t>(pcmBytes)),
                                     v.samplesPerBlock, channels);
  const int previous = v.count;
  v.srcOffsets = std::move(env.srcOffsets);
  v.pcmOffsets = std::move(env.pcmOffsets);
  v.ldata = std::move(env.levelL);
  v.rdata = std::move(env.levelR);
  v.count = env.blocks;
  if (v.count != previous) {
    v.selStart = 0;
    v.selEnd = std::max(v.count - 1, 0);
  }
  const float zoom = v.zoom > 0 ? v.zoom : 1.0f;
  v.SetScrollSizes(MM_TEXT, CSize(static_cast<int>(v.count / zoom) + 20, 80));
}

}  // namespace

mydrawview* COrvaneDlg::MixSourceView(PageRole role) const {
  auto* source = PortOf<IMixSourcePort>(role);
  return source ? source->CurrentView() : nullptr;
}

mydrawview* COrvaneDlg::MixTargetView() const {
  auto* mix = PortOf<IMixOutputPort>(PageRole::Mix);
  return mix ? mix->MixView() : nullptr;
}

MixBuildReport COrvaneDlg::MixProgressReport() {
  MixBuildReport report;
  report.status = [this](const std::string& text) {
    if (!m_lblStatus.GetSafeHwnd()) return;
    m_lblStatus.SetCaption(text.c_str());
    m_lblStatus.Invalidate();
  };
  // A conversion counts as a job of its own while it runs.
  auto job = std::make_shared<std::optional<BusyJob>>();
  report.busy = [job](bool busy) {
    if (busy) {
      job->emplace(g_bBusy);
    } else {
      job->reset();
    }
  };
  return report;
}

void COrvaneDlg::BuildMixOutput() {
  auto* mix = PortOf<IMixOutputPort>(PageRole::Mix);
  mydrawview* target = MixTargetView();
  mydrawview* music = MixSourceView(PageRole::Music);
  if (!mix || !target || !music || music->count < 1 || music->pcm.empty()) return;
  mydrawview* voice = MixSourceView(PageRole::ProducedAds);

  const TrackSelection musicSel = TrackSelection::Of(music->Snapshot());
  std::optional<TrackSelection> voiceSel;
  if (voice && voice->count > 1) voiceSel = TrackSelection::Of(voice->Snapshot());
  const OutputFormat out{g_nOutputRate, g_nOutputChannels, g_nMonoMode};
  const VoiceAdjustHooks adjust = VoiceAdjustLibrary();
  MixBuildResult result = BuildMix(musicSel, voiceSel ? &*voiceSel : nullptr, out,
                                   mix->Parameters().Layout(), *m_converter, &adjust, MixProgressReport());
  // The voice's own tables follow its stored samples; its PCM stays unadjusted for its page.
  if (voice) RebuildViewTables(*voice, voice->channels);
  if (!result.built) return;

  target->pcm = std::move(result.pcm);
  target->pcmBytes = static_cast<int>(target->pcm.size());
  target->rate = result.rate;
  target->channels = result.channels;
  target->seconds = result.seconds;
  if (result.samplesPerBlock > 0) target->samplesPerBlock = result.samplesPerBlock;
}

void COrvaneDlg::RebuildMixEnvelope() {
  mydrawview* target = MixTargetView();
  if (!target) return;
  RebuildViewTables(*target, g_nOutputChannels);
  target->selStart = 0;
  target->selEnd = std::max(target->count - 1, 0);
}

void COrvaneDlg::ApplyVoiceAdjust() {
  mydrawview* voice = MixSourceView(PageRole::ProducedAds);
  if (!voice) return;
  if (voice->count > 1) {
    const TrackSelection sel = TrackSelection::Of(voice->Snapshot());
    const auto bytes = sel.Selected();
    // The adjusted samples are not kept: the library's state follows the voice, its page plays
    // the voice as it was made.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    const VoiceAdjustHooks adjust = VoiceAdjustLibrary();
    AdjustVoice(copy, sel.format, adjust);
  }
  RebuildViewTables(*voice, voice->channels);
  if (CPageBase* page = Page(PageRole::ProducedAds); page && page->GetSafeHwnd()) page->Invalidate();
  if (voice->GetSafeHwnd()) voice->Invalidate();
}
