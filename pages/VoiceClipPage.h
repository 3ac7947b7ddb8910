// The voice clip page: advertisement voice clips in MP3 or WAV files listed as clips, one of them
// shown as the voice, with the voice adjustment prepared for its format and its window shown or
// hidden from here; the preview plays the whole clip through the adjustment while that window is
// shown. The main window keeps the page but never makes its window; it works as a window of its own.
#pragma once

#include <memory>

#include "clips/ClipRecord.h"
#include "pages/ClipPageBase.h"
#include "pages/VoiceClipPreview.h"
#include "resources/Orvane/OrvaneIds.h"

class CVoiceClipPage : public CClipPageBase {
 public:
  static constexpr UINT IDD = IDD_VOICE_CLIP_PAGE;

  CVoiceClipPage();
  ~CVoiceClipPage() override;

  // Makes record `index` the current voice clip.
  void SelectAsVoice(int index) { ShowClip(index); }
  VoiceClipPreview& Player() { return m_preview; }

 protected:
  ClipPreview& Preview() override { return m_preview; }
  std::span<const ClipButtonFace> ButtonFaces() const override;
  void OnSelectionMoved(bool start, int block) override;
  void OnSliderDragged(int value) override;
  void OnSliderReleasedAt(int value) override;
  void OnTrackLoaded(const ClipRecord& record) override;

  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnPlay();
  afx_msg void OnEffectWindow();
  DECLARE_MESSAGE_MAP()

 private:
  static UINT PlaybackThread(LPVOID page);

  // The page's own records: the table the speech and produced-advertisement pages share is theirs.
  // Entries are cleared when a load or an add takes them, so an unused page costs no memory.
  std::unique_ptr<TextClipRecord[]> m_records = std::make_unique_for_overwrite<TextClipRecord[]>(kClipTableSize);
  int m_nRecords = 0;
  ClipTableOf<TextClipRecord> m_table;
  VoiceClipPreview m_preview;
  PreviewTrack m_track;  // the running preview's
  CSkinButton m_btnEffect;
};
