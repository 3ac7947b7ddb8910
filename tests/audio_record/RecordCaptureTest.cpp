// The capture end to end: SDL's disk driver stands in for the sound card and plays a file of a
// known tone into the wave input, at the pace of a real card; the recording must decode to that
// tone, at its frequency, with no samples lost between the capture buffers, and playing it back
// must send that tone to the card's output file. The wave input keeps what the card gives while
// the caller is held up with every buffer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "RecordTestSupport.h"
#include "audio/RecordPlayback.h"
#include "audio/RecordSession.h"
#include "platform/media/WaveIn.h"
#include "tests/platform/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

const bool kDiskAudio = [] { return setenv("SDL_AUDIODRIVER", "disk", 1) == 0; }();

constexpr int kRate = 22050;
constexpr double kToneHz = 997;  // no whole number of samples per period: a lost piece shifts its phase
constexpr double kLeadSeconds = 0.5;
constexpr double kToneSeconds = 2.0;

// The card's input, silence then the tone, through a pipe the disk driver reads: the card waits
// for it, so none of it passes before the recording has started, however long that takes.
class CardInput {
 public:
  explicit CardInput(const std::string& folder) {
    const std::string in = folder + "/card-in.raw";
    // Held open for writing from here on, so that the driver's open does not wait for a writer.
    if (mkfifo(in.c_str(), 0600) == 0) fd_ = ::open(in.c_str(), O_RDWR | O_CLOEXEC);
    setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", (folder + "/card-out.raw").c_str(), 1);
  }
  ~CardInput() { End(); }
  CardInput(const CardInput&) = delete;
  CardInput& operator=(const CardInput&) = delete;

  bool Open() const { return fd_ >= 0; }
  // Hands the whole input to the card at once and ends it: after it the card gives silence.
  bool Play() {
    std::vector<std::int16_t> input(static_cast<size_t>(kRate * kLeadSeconds), 0);
    const std::vector<std::int16_t> tone = record_test::Tone(kRate, kToneHz, kToneSeconds, 12000);
    input.insert(input.end(), tone.begin(), tone.end());
    const auto bytes = static_cast<ssize_t>(input.size() * 2);
    const bool fits = fcntl(fd_, F_SETPIPE_SZ, static_cast<int>(bytes)) >= bytes;
    const bool written = fits && ::write(fd_, input.data(), static_cast<size_t>(bytes)) == bytes;
    End();
    return written;
  }

 private:
  void End() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

std::vector<std::int16_t> ReadSamples(const std::string& path) {
  std::vector<std::int16_t> samples;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return samples;
  std::int16_t buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 2, 4096, f)) > 0) samples.insert(samples.end(), buffer, buffer + got);
  std::fclose(f);
  return samples;
}

struct ToneSpan {
  size_t begin = 0, end = 0;
};

// Where the decoded sound is loud, by 10 ms windows.
ToneSpan FindTone(const std::vector<std::int16_t>& s) {
  constexpr size_t kWindow = kRate / 100;
  ToneSpan span;
  bool found = false;
  for (size_t at = 0; at + kWindow <= s.size(); at += kWindow) {
    const double rms = record_test::Rms(std::vector<std::int16_t>(s.begin() + at, s.begin() + at + kWindow));
    if (rms < 3000) continue;
    if (!found) span.begin = at;
    found = true;
    span.end = at + kWindow;
  }
  return span;
}

// How far the card has read its input file, from the kernel's view of this process's files.
long CardReadBytes(const std::string& input) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd", error)) {
    if (fs::read_symlink(fd.path(), error) != input) continue;
    std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
    std::string key;
    long pos = -1;
    info >> key >> pos;
    return pos;
  }
  return -1;
}

// The caller's notice thread, held up on the first filled buffer until the card has read a second
// beyond it, then queueing each buffer again as the recorder does.
struct HeldCaller {
  std::string input;
  long heldUntil = 0;
  std::mutex mutex;
  std::vector<std::int16_t> recorded;
  bool held = false;
  std::atomic<bool> requeue{true};

  static void CALLBACK Proc(HWAVEIN device, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR) {
    if (msg != WIM_DATA) return;
    auto* self = reinterpret_cast<HeldCaller*>(instance);
    auto* header = reinterpret_cast<WAVEHDR*>(p1);
    if (!self->held) {
      self->held = true;
      testwait::Until([&] { return CardReadBytes(self->input) >= self->heldUntil; });
    }
    {
      std::lock_guard<std::mutex> lock(self->mutex);
      const auto* samples = reinterpret_cast<const std::int16_t*>(header->lpData);
      self->recorded.insert(self->recorded.end(), samples, samples + header->dwBytesRecorded / 2);
    }
    if (self->requeue) waveInAddBuffer(device, header, sizeof(WAVEHDR));
  }
  size_t Samples() {
    std::lock_guard<std::mutex> lock(mutex);
    return recorded.size();
  }
};

TEST(WaveInOnACard, KeepsWhatTheCardGivesWhileEveryBufferIsOut) {
  ASSERT_TRUE(kDiskAudio);
  TempFolder scratch;
  // A ramp: each sample one more than the one before, so that a piece lost shows as a step.
  std::vector<std::int16_t> ramp(static_cast<size_t>(kRate) * 8);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i % 30000);
  HeldCaller caller;
  caller.input = scratch.path() + "/card-in.raw";
  {
    std::ofstream out(caller.input, std::ios::binary);
    out.write(reinterpret_cast<const char*>(ramp.data()), static_cast<std::streamsize>(ramp.size() * 2));
  }
  setenv("SDL_DISKAUDIOFILEIN", caller.input.c_str(), 1);
  setenv("SDL_DISKAUDIOFILE", (scratch.path() + "/card-out.raw").c_str(), 1);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = kRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = kRate * 2;
  HWAVEIN device = nullptr;
  ASSERT_EQ(MMSYSERR_NOERROR, waveInOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&HeldCaller::Proc),
                                         reinterpret_cast<DWORD_PTR>(&caller), CALLBACK_FUNCTION));
  std::vector<std::vector<char>> buffers(2, std::vector<char>(4096));
  std::vector<WAVEHDR> headers(buffers.size());
  for (size_t i = 0; i < buffers.size(); ++i) {
    headers[i].lpData = buffers[i].data();
    headers[i].dwBufferLength = 4096;
    ASSERT_EQ(MMSYSERR_NOERROR, waveInPrepareHeader(device, &headers[i], sizeof(WAVEHDR)));
    ASSERT_EQ(MMSYSERR_NOERROR, waveInAddBuffer(device, &headers[i], sizeof(WAVEHDR)));
  }
  caller.heldUntil = std::max(0L, CardReadBytes(caller.input)) + kRate * 2;
  ASSERT_EQ(MMSYSERR_NOERROR, waveInStart(device));
  const size_t wanted = static_cast<size_t>(kRate) * 2;
  EXPECT_TRUE(testwait::Until([&] { return caller.Samples() >= wanted; }));
  caller.requeue = false;
  waveInStop(device);
  waveInReset(device);
  for (WAVEHDR& header : headers) waveInUnprepareHeader(device, &header, sizeof(WAVEHDR));
  ASSERT_EQ(MMSYSERR_NOERROR, waveInClose(device));

  ASSERT_GE(caller.recorded.size(), wanted);
  int steps = 0;
  for (size_t i = 1; i < wanted; ++i) steps += (caller.recorded[i] - caller.recorded[i - 1] + 30000) % 30000 != 1;
  EXPECT_EQ(0, steps) << "the recording lost pieces while the caller was held up";
}

TEST(RecordCapture, RecordsAToneWithoutGaps) {
  ASSERT_TRUE(kDiskAudio);
  TempFolder scratch;
  const std::string& folder = scratch.path();
  CardInput card(folder);
  ASSERT_TRUE(card.Open());
  RecordOptions options;
  options.encoder = record_test::RealEncoder();
  options.settings = record_test::Mono22k();
  RecordSession& session = RecordSession::Instance();
  ASSERT_EQ(0, session.Start(options));
  EXPECT_TRUE(session.Recording());
  ASSERT_TRUE(card.Play());
  const std::int64_t wanted = static_cast<std::int64_t>((kLeadSeconds + kToneSeconds + 0.5) * kRate * 2);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (session.RecordedPcmBytes() < wanted && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  session.Stop();
  EXPECT_FALSE(session.Recording());
  ASSERT_GE(session.RecordedPcmBytes(), wanted);
  EXPECT_EQ(session.RecordedPcmBytes() / (kRate * 2), session.RecordedSeconds());

  const DecodedPcm decoded = DecodeWithMpg123(session.Mp3());
  ASSERT_EQ(kRate, decoded.rate);
  ASSERT_EQ(1, decoded.channels);
  const std::vector<std::int16_t>& s = decoded.samples;
  const ToneSpan span = FindTone(s);
  // Every sample of the tone arrived: a lost capture buffer would cut 93 ms out of it.
  const double seconds = static_cast<double>(span.end - span.begin) / kRate;
  EXPECT_NEAR(kToneSeconds, seconds, 0.025);

  // Its frequency, from its rising crossings (with a margin, so that the codec's noise around zero
  // does not count twice).
  int rising = 0;
  bool low = false;
  for (size_t i = span.begin; i < span.end; ++i) {
    if (s[i] < -2000) low = true;
    if (low && s[i] > 2000) {
      ++rising;
      low = false;
    }
  }
  EXPECT_NEAR(kToneHz, rising / seconds, kToneHz * 0.01);

  // Its phase holds from window to window: no piece went missing or came twice.
  constexpr size_t kWindow = 1024;
  std::vector<double> phases;
  for (size_t at = span.begin + kWindow; at + 2 * kWindow <= span.end; at += kWindow) {
    double re = 0, im = 0;
    for (size_t i = at; i < at + kWindow; ++i) {
      const double w = 2 * std::numbers::pi * kToneHz * static_cast<double>(i) / kRate;
      re += s[i] * std::cos(w);
      im += s[i] * std::sin(w);
    }
    phases.push_back(std::atan2(im, re));
  }
  ASSERT_GT(phases.size(), 30u);
  double drift = 0;
  for (double phase : phases) drift = std::max(drift, std::abs(std::remainder(phase - phases.front(), 2 * std::numbers::pi)));
  EXPECT_LT(drift, 0.3);

  // Listening to the recording plays that tone to the card.
  RecordPlayback playback;
  ASSERT_TRUE(playback.Play(session.Mp3(), kRate, 1));
  EXPECT_EQ(static_cast<std::int64_t>(session.Mp3().size()), playback.Position());
  EXPECT_FALSE(playback.Playing());
  const std::vector<std::int16_t> played = ReadSamples(folder + "/card-out.raw");
  const ToneSpan heard = FindTone(played);
  EXPECT_NEAR(kToneSeconds, static_cast<double>(heard.end - heard.begin) / kRate, 0.025);
}

}  // namespace
