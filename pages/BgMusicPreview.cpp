/*
 * Plays a clip's selected blocks on the page's playback thread. Run clamps the selection and opens
 * the wave output, then PlayWav or PlayMp3 sets up with StartLoop and reads the file piece by
 * piece until a stop, a short read or the last block's source offset, calling FollowPosition after
 * each piece. The page's thread steers the loop only through the atomic paused, seekRequest and
 * dragging flags, which ClearFlags resets as a loop ends.
 */
#include "pages/BgMusicPreview.h"

#include <algorithm>

#include "audio/Mp3FileInfo.h"
#include "clips/ClipSoundFile.h"
#include "platform/Platform.h"

namespace {

constexpr int kWavPiece = ClipSoundFile::kMaxPiece;
constexpr int kTextEveryBlocks = 19;

// 384 bytes per read below 32000 Hz and 768 from 32000 Hz up, so 44100 gives 768.
int Mp3ReadStep(int rate) {
  return rate > 31999 ? 768 : 384;
}

}  // namespace

bool BgMusicPreview::BeginRun() {
  // paused is cleared only once the base has claimed the run, so a pause left from an earlier run
  // does not hold the new one.
  if (!ClipPreview::BeginRun()) return false;
  paused = 0;
  return true;
}

int BgMusicPreview::Run(const PreviewTrack& t) {
  if (t.count < 1 || t.seconds < 1 || t.rate < 1 || t.channels < 1) return -1;
  if (!PlatformOpenFile(t.path.c_str(), "rb")) {
    ShowText("打开文件%s失败", t.shownPath.c_str());
    return -1;
  }
  // The selection as the view holds it, kept inside the clip.
  const int last = std::clamp(t.selEnd, 0, t.count - 1);
  // With count 100, selStart 5 and selEnd 500 this gives last 99 and first 5; a start past the
  // end, such as 60 with 40, plays block 40 alone.
  const int first = std::clamp(t.selStart, 0, last);
  if (player_.OpenPlayback(Pcm16Format(t.rate, t.channels)) == 0) {
    const Outcome outcome = t.wav ? PlayWav(t, first, last) : PlayMp3(t, first, last);
    if (outcome == Outcome::kNotMpeg) return 0;
    if (outcome == Outcome::kNoFile) return -3;
  }
  ShowText("文件%s播放完成，请选择其他功能", t.shownPath.c_str());
  port_.SetSliderPos(0);
  port_.RunEnded();
  return 0;
}

void BgMusicPreview::StartLoop(const PreviewTrack& t, int first, int last) {
  dragging = 0;
  seekRequest = 0;
  playStartBlock = first;
  playEndBlock = last;
  base_ = t.srcOffsets[first];
  // The slider counts source bytes from the first block: offsets 1000 and 51000 give a range of
  // 50000.
  port_.SetSliderRange(t.srcOffsets[last] - base_);
  port_.SetSliderPos(0);
  lastTextBlock_ = -1;
}

void BgMusicPreview::ClearFlags() {
  paused = 0;
  seekRequest = 0;
  dragging = 0;
}

BgMusicPreview::Outcome BgMusicPreview::PlayWav(const PreviewTrack& t, int first, int last) {
  ClipSoundFile file;
  const bool opened = file.OpenWav(t.path.c_str(), t.wavBits, t.wavDataOffset, t.wavDataBytes);
  ShowText("开始播放文件%s", t.shownPath.c_str());
  if (!opened) {
    player_.ClosePlayback();
    ShowText("打开文件%s失败", t.shownPath.c_str());
    return Outcome::kNoFile;
  }
  StartLoop(t, first, last);
  // The index counts from the first sample, behind the header.
  file.Seek(t.srcOffsets[first]);
  port_.SetBusy(true);
  // A stop ends the loop even while paused, since IsPlaying is checked before each 10 ms wait.
  while (IsPlaying()) {
    if (paused) {
      Sleep(10);
      continue;
    }
    // A zero request means none; exchange reads and clears it in one step, so each seek is taken
    // once.
    if (const std::uint32_t seek = seekRequest.exchange(0)) file.Seek(seek);
    const int got = file.Read(kWavPiece);
    FollowPosition(t, file.Position(), true);
    Mp3StreamPlayer::ScaleVolume(reinterpret_cast<std::int16_t*>(file.Piece()), file.PieceBytes(), t.channels,
                                 volume_);
    player_.QueuePcm(file.Piece(), file.PieceBytes());
    if (got < kWavPiece || file.Position() >= t.srcOffsets[last]) break;
  }
  port_.ShowPlaying(false);
  ClearFlags();
  port_.SetBusy(false);
  player_.ClosePlayback();
  player_.m_bPlaying = 0;
  return Outcome::kPlayed;
}

BgMusicPreview::Outcome BgMusicPreview::PlayMp3(const PreviewTrack& t, int first, int last) {
  int firstFrame = 0;
  int vbrKind = 0;
  const int decoderKind = Mp3ProbeVersion(t.path.c_str(), &firstFrame, &vbrKind);
  if (decoderKind < 0) {
    if (const char* text = Mp3ProbeFailureText(decoderKind)) MessageBoxA(nullptr, text, nullptr, MB_OK);
    player_.ClosePlayback();
    port_.RunEnded();
    return Outcome::kNotMpeg;
  }
  // The decoder kind's run begins before the file opens, so both exits below end it with EndRun.
  player_.BeginRun(decoderKind);
  const int step = Mp3ReadStep(t.rate);
  ClipSoundFile file;
  if (file.OpenMp3(t.path.c_str())) file.Seek(t.srcOffsets[first]);
  ShowText("开始播放文件%s", t.shownPath.c_str());
  StartLoop(t, first, last);
  if (!file.IsOpen()) {
    player_.ClosePlayback();
    player_.EndRun(decoderKind);
    port_.RunEnded();
    return Outcome::kNoFile;
  }
  port_.SetBusy(true);
  while (IsPlaying()) {
    if (paused) {
      Sleep(10);
      continue;
    }
    if (const std::uint32_t seek = seekRequest.exchange(0)) {
      file.Seek(seek);
      // The carried part of a frame belongs to the old place.
      player_.m_splitter.m_nCarryLen = 0;
    }
    const int got = file.Read(step);
    FollowPosition(t, file.Position(), false);
    if (got > 0) {
      // The volume is copied every piece, so a change of volume_ reaches the decoder with the next
      // read.
      player_.m_dVolume = volume_;
      player_.FeedMp3Stream(file.Piece(), got, decoderKind, vbrKind);
    }
    if (got < step || file.Position() >= t.srcOffsets[last]) break;
  }
  port_.SetBusy(false);
  player_.ClosePlayback();
  ClearFlags();
  player_.EndRun(decoderKind);
  port_.MoveCursor(0);
  port_.SetSliderPos(0);
  port_.ShowPlaying(false);
  return Outcome::kPlayed;
}

void BgMusicPreview::FollowPosition(const PreviewTrack& t, std::int64_t position, bool textWithPath) {
  // The search starts at playStartBlock and moves it forward, so each piece looks only at blocks
  // from the cursor on; a seek that sets it back restarts the search there.
  const int end = std::min(playEndBlock.load(), t.count);
  for (int b = std::max(0, playStartBlock.load()); b < end; ++b) {
    if (t.srcOffsets[b] <= position) continue;
    port_.MoveCursor(b);
    playStartBlock = b;
    // Texts come at most every 19 blocks and not while the slider is dragged; the seconds divide
    // the PCM offset by rate × channels × 2 bytes, e.g. 352800 at 44100 Hz stereo gives 2.00.
    if (b >= lastTextBlock_ + kTextEveryBlocks && !dragging) {
      const double at = t.pcmOffsets[b] / static_cast<double>(t.rate * t.channels * 2);
      CString text;
      if (textWithPath) {
        text.Format("正在播放MP3音频文件%s %.2f秒/%d秒", t.shownPath.c_str(), at, t.seconds);
      } else {
        text.Format("正在播放MP3音频文件 %.2f秒/%d秒", at, t.seconds);
      }
      port_.ShowProgress(text);
      lastTextBlock_ = b;
    }
    break;
  }
  if (!dragging) port_.SetSliderPos(static_cast<int>(position - base_));
}
