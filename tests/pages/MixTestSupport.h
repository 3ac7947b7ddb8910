// The mix page's runs without the page: a made-up mix with its block tables, a port that records
// what a run shows and sends, and an encoder library that records what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "audio/Mp3StreamPlayer.h"
#include "audio/PcmEnvelope.h"
#include "common/PrivateNotify.h"
#include "pages/MixRunPort.h"
#include "program/LibraryBinding.h"

namespace mixtest {

constexpr int kFramesPerBlock = 1152;

// Stereo PCM whose every sample tells where it lies and is never 0 (frame i: left 1 + i % 30000,
// right its negative), cut into blocks of 1152 frames as the mix builder's tables cut it.
struct MixData {
  std::vector<std::uint8_t> pcm;
  PcmEnvelope env;
  int rate;
  int channels = 2;

  MixData(int frames, int rate_ = 44100) : rate(rate_) {
    pcm.resize(static_cast<std::size_t>(frames) * 4);
    auto* s = reinterpret_cast<std::int16_t*>(pcm.data());
    for (int i = 0; i < frames; ++i) {
      s[2 * i] = static_cast<std::int16_t>(1 + i % 30000);
      s[2 * i + 1] = static_cast<std::int16_t>(-(1 + i % 30000));
    }
    env = BuildPcmEnvelope(pcm, kFramesPerBlock, 2);
  }

  TrackSnapshot Track() const {
    TrackSnapshot t;
    t.pcm = pcm;
    t.pcmBytes = static_cast<int>(pcm.size());
    t.rate = rate;
    t.channels = channels;
    t.seconds = std::max(1, t.pcmBytes / (rate * 4));
    t.count = env.blocks;
    t.srcOffsets = env.srcOffsets;
    t.pcmOffsets = env.pcmOffsets;
    return t;
  }
  std::vector<std::int16_t> Samples(int fromByte, int bytes) const {
    std::vector<std::int16_t> out(static_cast<std::size_t>(bytes) / 2);
    // An empty range copies nothing: its source may be null.
    if (bytes > 0) std::memcpy(out.data(), pcm.data() + fromByte, static_cast<std::size_t>(bytes));
    return out;
  }
};

struct Notice {
  WPARAM code;
  LPARAM detail;
  bool operator==(const Notice&) const = default;
};

// Records every call a run makes; the hooks let a test act in the middle of a run.
class RecordingPort : public MixRunPort {
 public:
  MixRunFlags& Flags() override { return flags; }
  bool Track(TrackSnapshot* out) override {
    if (!hasView) return false;
    *out = track;
    return true;
  }
  Mp3StreamPlayer& Player() override { return player; }
  std::string EncodeTarget() override { return outputPath; }
  bool EncodingAllowed() override {
    if (!allowEncoding) Notify(PN_MIX_RESULT, 10);
    return allowEncoding;
  }
  void ShowStatus(const char* text) override { Keep([&] { statuses.emplace_back(text); }); }
  void SetPositionRange(int maximum) override { Keep([&] { ranges.push_back(maximum); }); }
  void SetPosition(int position) override {
    Keep([&] { positions.push_back(position); });
    if (onPosition) onPosition(position);
  }
  void EnableRunControls(bool enable, bool playButtonToo) override {
    Keep([&] { enables.push_back({enable, playButtonToo}); });
  }
  void ShowPlayCaption(bool playing) override { Keep([&] { captions.push_back(playing); }); }
  void MoveCursor(int block) override { Keep([&] { cursor.push_back(block); }); }
  void NotifyMain(WPARAM code, LPARAM detail) override { Notify(code, detail); }

  std::vector<Notice> Notices() {
    std::lock_guard<std::mutex> hold(lock);
    return notices;
  }
  // The PN_MIX_RESULT details sent.
  std::vector<LPARAM> Results() {
    std::vector<LPARAM> out;
    for (const Notice& n : Notices()) {
      if (n.code == PN_MIX_RESULT) out.push_back(n.detail);
    }
    return out;
  }

  MixRunFlags flags;
  TrackSnapshot track;
  bool hasView = true;
  bool allowEncoding = true;
  std::string outputPath;
  Mp3StreamPlayer player{36};
  // Runs on the run's thread each time the position moves.
  std::function<void(int)> onPosition;

  std::mutex lock;
  std::vector<Notice> notices;
  std::vector<std::string> statuses;
  std::vector<int> ranges;
  std::vector<int> positions;
  std::vector<std::pair<bool, bool>> enables;
  std::vector<bool> captions;
  std::vector<int> cursor;

 private:
  template <class F>
  void Keep(F f) {
    std::lock_guard<std::mutex> hold(lock);
    f();
  }
  void Notify(WPARAM code, LPARAM detail) {
    Keep([&] { notices.push_back({code, detail}); });
  }
};

// An encoder library that keeps every block it is handed and answers with made-up frames:
// call k gives 0xFF 0xFB k (count & 0xFF), unless the test chooses another answer.
struct FakeEncoder {
  struct Call {
    std::vector<std::int16_t> block;  // the whole input block, as far as samples per call reach
    int samples;
  };

  int samplesPerCall = 2304;
  int outputBytes = 1024;
  int initResult = 0;
  std::vector<std::pair<int, std::vector<int>>> inits;  // mode and arguments
  std::vector<Call> calls;
  int endCalls = 0;
  int endCallsAfterLastCode = 0;
  std::vector<std::uint8_t> endAnswer{0xFF, 0xFB, 0xEE, 0xEE};
  // Replaces the made-up answer of call k (its bytes are written to out); -1 to fail the call.
  std::function<std::vector<std::uint8_t>(int call)> answer;
  std::function<int(int call)> result;
  // Runs inside call k, before it answers.
  std::function<void(int call)> during;

  static FakeEncoder*& Current() {
    static FakeEncoder* current = nullptr;
    return current;
  }
  FakeEncoder() { Current() = this; }
  ~FakeEncoder() { Current() = nullptr; }

  QuorbelApi Api() const {
    QuorbelApi api;
    api.init_new = &InitNew;
    api.init_vbr = &InitVbr;
    api.init_abr = &InitAbr;
    api.code = &Code;
    api.end = &End;
    return api;
  }
  // Every byte of every answer that a run should keep, in order.
  std::vector<std::uint8_t> Answers() const { return answers; }

  std::vector<std::uint8_t> answers;  // those that begin with 0xFF

 private:
  static int Start(int* spc, int* out, int mode, std::vector<int> args) {
    FakeEncoder& f = *Current();
    f.inits.emplace_back(mode, std::move(args));
    *spc = f.samplesPerCall;
    *out = f.outputBytes;
    return f.initResult;
  }
  static int InitNew(int* spc, int* out, int rate, int kbps, int ch, int version) {
    return Start(spc, out, 0, {rate, kbps, ch, version});
  }
  static int InitVbr(int* spc, int* out, int rate, int kbps, int ch, int version, int q, int lo, int hi) {
    return Start(spc, out, 1, {rate, kbps, ch, version, q, lo, hi});
  }
  static int InitAbr(int* spc, int* out, int rate, int kbps, int ch, int version, int average) {
    return Start(spc, out, 2, {rate, kbps, ch, version, average});
  }
  static int Code(short* pcm, int samples, unsigned char* out) {
    FakeEncoder& f = *Current();
    const int k = static_cast<int>(f.calls.size());
    f.calls.push_back({std::vector<std::int16_t>(pcm, pcm + f.samplesPerCall), samples});
    f.endCallsAfterLastCode = 0;
    if (f.during) f.during(k);
    if (f.result) {
      if (const int r = f.result(k); r < 0) return r;
    }
    std::vector<std::uint8_t> bytes = f.answer ? f.answer(k)
                                               : std::vector<std::uint8_t>{0xFF, 0xFB, static_cast<std::uint8_t>(k),
                                                                           static_cast<std::uint8_t>(samples & 0xFF)};
    if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
    if (!bytes.empty() && bytes[0] == 0xFF) f.answers.insert(f.answers.end(), bytes.begin(), bytes.end());
    return static_cast<int>(bytes.size());
  }
  static int End(unsigned char* out) {
    FakeEncoder& f = *Current();
    ++f.endCalls;
    ++f.endCallsAfterLastCode;
    if (f.endCalls > 1) return 0;
    if (!f.endAnswer.empty()) std::memcpy(out, f.endAnswer.data(), f.endAnswer.size());
    f.answers.insert(f.answers.end(), f.endAnswer.begin(), f.endAnswer.end());
    return static_cast<int>(f.endAnswer.size());
  }
};

}  // namespace mixtest
