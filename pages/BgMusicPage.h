// The background-music page, the main window's first tab: the user's MP3 and WAV files listed as
// clips, one of them shown in the waveform view as the music of the mix, with its crop, and
// previewed between the selection's start and end.
#pragma once

#include "clips/ClipRecord.h"
#include "pages/BgMusicPreview.h"
#include "pages/ClipPageBase.h"
#include "pages/PagePorts.h"
#include "resources/Orvane/OrvaneIds.h"

class CBgMusicPage : public CClipPageBase, public IMixSourcePort {
 public:
  static constexpr UINT IDD = IDD_MUSIC_PAGE;

  CBgMusicPage();
  ~CBgMusicPage() override;

  BgMusicPreview& Player() { return m_preview; }

  // IMixSourcePort: the chosen clip is the music of the mix; the mix's music factor is also the
  // volume its preview plays at.
  mydrawview* CurrentView() const override { return View(); }
  void SetMixGain(double factor) override { m_preview.SetVolume(factor); }

 protected:
  ClipPreview& Preview() override { return m_preview; }
  bool PreviewPaused() const override { return m_preview.paused != 0; }
  std::span<const ClipButtonFace> ButtonFaces() const override;
  void OnSelectionMoved(bool start, int block) override;
  void OnSliderDragged(int value) override;
  void OnSliderReleasedAt(int value) override;

  afx_msg void OnPlayPause();
  DECLARE_MESSAGE_MAP()

 private:
  static UINT PlaybackThread(LPVOID page);

  ClipTableOf<ClipRecord> m_records;
  BgMusicPreview m_preview;
  PreviewTrack m_track;  // the running preview's
};
