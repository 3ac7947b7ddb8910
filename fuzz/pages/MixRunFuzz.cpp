// The mix as its page plays and encodes it, from clip files as they lie on the disk: the music and
// the voice each load from a PCM cache and a peak index the way a page loads a listed clip, become
// the view's track, are mixed by the session and read block by block by a run. The input gives
// both caches, the block boundaries of both indexes, the formats of the two clips and of the
// output, the selections and a seek.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "audio/Mp3StreamPlayer.h"
#include "clips/ClipTrack.h"
#include "mixsession/MixSession.h"
#include "pages/MixRun.h"
#include "program/Settings.h"

namespace {

constexpr int kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr int kHead = 12;

class Input {
 public:
  Input(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Up to `most` bytes from here on.
  std::pair<const std::uint8_t*, size_t> Take(size_t most) {
    const size_t n = std::min(most, size_ - std::min(at_, size_));
    const std::uint8_t* p = data_ + std::min(at_, size_);
    at_ += n;
    return {p, n};
  }

 private:
  const std::uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void WriteFile(const std::string& path, const std::uint8_t* data, size_t size) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

// One clip loaded as a page loads it and made the view's track as the view makes it.
std::optional<TrackSnapshot> LoadSource(Input& in, const char* tag) {
  const std::string stem = "/tmp/orv_mix_fuzz_" + std::to_string(getpid()) + tag;
  const std::string cachePath = stem + ".pcm";
  const std::string indexPath = stem + ".idx";
  const int rate = kRates[in.Byte() % std::size(kRates)];
  const int channels = in.Byte() % 2 + 1;
  const int seconds = in.Byte() % 8;
  const int blocks = in.Byte() % 64 + 1;
  const auto [pcm, pcmSize] = in.Take(static_cast<size_t>(in.Byte()) * 256);
  WriteFile(cachePath, pcm, pcmSize);
  PeakIndex made;
  std::int32_t src = 0;
  std::int32_t at = 0;
  for (int i = 0; i < blocks; ++i) {
    made.Append(src, at, static_cast<std::int16_t>(i * 97), static_cast<std::int16_t>(-i * 31));
    src += in.Byte() * 5;
    at = std::min<std::int32_t>(at + in.Byte() * 16, static_cast<std::int32_t>(pcmSize));
  }
  PeakIndexFile::Write(indexPath.c_str(), made);
  ClipRecord record{};
  record.kind = kClipMp3Cbr;
  record.sampleRate = rate;
  record.channels = channels;
  record.seconds = seconds;
  record.size = 1 << 20;
  record.frameCount = blocks;
  std::snprintf(record.peakIndexPath, sizeof record.peakIndexPath, "%s", indexPath.c_str());
  std::snprintf(record.pcmCachePath, sizeof record.pcmCachePath, "%s", cachePath.c_str());
  ClipTrack track;
  const bool loaded = LoadClipTrack(record, &track);
  std::remove(cachePath.c_str());
  std::remove(indexPath.c_str());
  if (!loaded) return std::nullopt;
  TrackSnapshot t;
  t.count = track.index.Count();
  t.rate = rate;
  t.channels = channels;
  t.seconds = seconds;
  t.samplesPerBlock = 1152;
  if (t.count > 1) t.samplesPerBlock = (track.index.pcmOffsets[1] - track.index.pcmOffsets[0]) / 2 / channels;
  t.srcOffsets = std::move(track.index.srcOffsets);
  t.pcmOffsets = std::move(track.index.pcmOffsets);
  t.pcmBytes = static_cast<int>(track.pcm.size());
  t.pcm = std::move(track.pcm);
  t.selStart = in.Byte() % (t.count + 1);
  t.selEnd = t.count - 1 - in.Byte() % (t.count + 1);
  return t;
}

class FuzzPort : public MixRunPort {
 public:
  MixRunFlags& Flags() override { return flags_; }
  bool Track(TrackSnapshot* track) override {
    *track = track_;
    return true;
  }
  Mp3StreamPlayer& Player() override { return player_; }
  std::string EncodeTarget() override { return {}; }
  bool EncodingAllowed() override { return true; }
  void ShowStatus(const char*) override {}
  void SetPositionRange(int) override {}
  void SetPosition(int) override {}
  void EnableRunControls(bool, bool) override {}
  void ShowPlayCaption(bool) override {}
  void MoveCursor(int block) override {
    if (block < 0 || block >= track_.count) __builtin_trap();
  }
  void NotifyMain(WPARAM, LPARAM) override {}

  TrackSnapshot track_;

 private:
  MixRunFlags flags_;
  Mp3StreamPlayer player_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < kHead) return 0;
  Input in(data, size);
  g_nOutputRate = kRates[in.Byte() % std::size(kRates)];
  g_nOutputChannels = in.Byte() % 2 + 1;
  g_nMonoMode = in.Byte() % 3;
  const bool encoding = in.Byte() & 1;
  const int seek = in.Byte() * 257;
  std::optional<TrackSnapshot> music = LoadSource(in, ".music");
  std::optional<TrackSnapshot> voice = LoadSource(in, ".voice");

  MixSession session;
  session.SetSources(std::move(music), std::move(voice));
  session.Handle(MixEvent::kMusicChosen);
  session.Handle(MixEvent::kVoiceChosen);

  FuzzPort port;
  port.track_ = session.Mix().track;
  const TrackSnapshot& mix = port.track_;
  if (mix.pcmBytes < 0 || static_cast<size_t>(mix.pcmBytes) > mix.pcm.size()) __builtin_trap();
  if (!mix.Playable()) return 0;
  session.Handle(MixEvent::kRunStarted);
  MixRun run(port, mix, 8192, encoding ? "/tmp/orv_mix_fuzz.mp3" : "");
  run.Begin();
  port.Flags().seekRequest = seek;
  int read = 0;
  run.ReadAll([&](std::uint8_t* block, int n) {
    if (n < 0 || n > 8192) __builtin_trap();
    read += n;
    (void)block;
    return true;
  });
  run.Release();
  run.Close("");
  session.Handle(MixEvent::kRunEnded);
  return 0;
}
