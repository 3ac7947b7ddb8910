// The capture end to end: SDL's disk driver stands in for the sound card and plays a file of a
// known tone into the wave input, at the pace of a real card; the recording must decode to that
// tone, at its frequency, with no samples lost between the capture buffers, and playing it back
// must send that tone to the card's output file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "RecordTestSupport.h"
#include "audio/RecordPlayback.h"
#include "audio/RecordSession.h"
#include "tests/platform/TempFolder.h"

namespace {

const bool kDiskAudio = [] { return setenv("SDL_AUDIODRIVER", "disk", 1) == 0; }();

constexpr int kRate = 22050;
constexpr double kToneHz = 997;  // no whole number of samples per period: a lost piece shifts its phase
constexpr double kLeadSeconds = 0.5;
constexpr double kToneSeconds = 2.0;

// Writes the card's input, silence then the tone, and points the disk driver at it.
void PrepareCardInput(const std::string& folder) {
  std::vector<std::int16_t> input(static_cast<size_t>(kRate * kLeadSeconds), 0);
  const std::vector<std::int16_t> tone = record_test::Tone(kRate, kToneHz, kToneSeconds, 12000);
  input.insert(input.end(), tone.begin(), tone.end());
  const std::string in = folder + "/card-in.raw";
  FILE* f = std::fopen(in.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  std::fwrite(input.data(), 2, input.size(), f);
  std::fclose(f);
  setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
  setenv("SDL_DISKAUDIOFILE", (folder + "/card-out.raw").c_str(), 1);
}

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

TEST(RecordCapture, RecordsAToneWithoutGaps) {
  ASSERT_TRUE(kDiskAudio);
  TempFolder scratch;
  const std::string& folder = scratch.path();
  PrepareCardInput(folder);
  RecordOptions options;
  options.encoder = record_test::RealEncoder();
  options.settings = record_test::Mono22k();
  RecordSession& session = RecordSession::Instance();
  ASSERT_EQ(0, session.Start(options));
  EXPECT_TRUE(session.Recording());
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
