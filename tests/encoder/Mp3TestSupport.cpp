#include "Mp3TestSupport.h"

#include <dlfcn.h>
#include <mpg123.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "audio/MpaDecoder.h"
#include "encoder/MpegFrameSplitter.h"

QuorbelLibrary::QuorbelLibrary() {
  handle = dlopen(ORV_BIN_DIR "/libquorbel.so", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return;
  initNew = reinterpret_cast<InitNew>(dlsym(handle, "quorbelinit_new"));
  initVbr = reinterpret_cast<InitVbr>(dlsym(handle, "quorbelinit_vbr"));
  initAbr = reinterpret_cast<InitAbr>(dlsym(handle, "quorbelinit_abr"));
  end = reinterpret_cast<End>(dlsym(handle, "quorbelend"));
  code = reinterpret_cast<Code>(dlsym(handle, "quorbelcode"));
}

DecodedPcm DecodeWithMpg123(const std::vector<std::uint8_t>& mp3) {
  DecodedPcm result;
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  if (mh == nullptr) return result;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg123_format_none(mh);
  for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(mh, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  mpg123_open_feed(mh);
  std::vector<unsigned char> out(1 << 16);
  size_t done = 0;
  int rc = mpg123_decode(mh, mp3.data(), mp3.size(), out.data(), out.size(), &done);
  for (;;) {
    if (rc == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(mh, &rate, &channels, &encoding);
      result.rate = static_cast<int>(rate);
      result.channels = channels;
    }
    const auto* p = reinterpret_cast<const std::int16_t*>(out.data());
    result.samples.insert(result.samples.end(), p, p + done / 2);
    if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
    rc = mpg123_decode(mh, nullptr, 0, out.data(), out.size(), &done);
  }
  mpg123_delete(mh);
  return result;
}

DecodedPcm DecodeWithOwnDecoder(const std::vector<std::uint8_t>& mp3) {
  constexpr int kSlot = kMpaSlots - 1;
  DecodedPcm result;
  if (mp3.size() < 4 || MpegFrameSplitter::FrameLength(mp3.data()) == 0) return result;
  MpaStreamInfo info;
  if (MpaDecParseFrame(kSlot, mp3.data(), static_cast<int>(mp3.size()), &info, 0) != 1) return result;
  result.rate = info.sampleRate;
  result.channels = info.channels;
  if (MpaDecOpen(kSlot, mp3.data()) != 0) return result;
  auto batch = std::make_unique<MpaFrameBatch>();
  std::vector<std::uint8_t> out(static_cast<size_t>(kMpaBatchFrames) * 1152 * 2 * 2 + 4096);
  size_t at = 0;
  while (at + 4 <= mp3.size()) {
    int count = 0;
    while (count < kMpaBatchFrames && at + 4 <= mp3.size()) {
      const size_t length = MpegFrameSplitter::FrameLength(&mp3[at]);
      if (length == 0 || at + length > mp3.size()) break;
      std::memcpy(batch->entries[count].data, &mp3[at], length);
      batch->entries[count].length = static_cast<std::int32_t>(length);
      ++count;
      at += length;
    }
    if (count == 0) break;
    const int n = MpaDecDecodeFrames(kSlot, batch.get(), count, out.data(), static_cast<int>(out.size()));
    if (n < 0) break;
    const auto* p = reinterpret_cast<const std::int16_t*>(out.data());
    result.samples.insert(result.samples.end(), p, p + n / 2);
  }
  MpaDecFree(kSlot);
  return result;
}

std::vector<std::int16_t> MakeTestSignal(int rate, int channels, double seconds) {
  const int frames = static_cast<int>(rate * seconds);
  const int tailStart = frames - rate / 4;
  std::vector<std::int16_t> pcm(static_cast<size_t>(frames * channels));
  // Rising sweeps never repeat, so the decoder's delay has one answer.
  const double w = 2 * std::numbers::pi / rate;
  const double sweep = 600.0 / frames;
  for (int i = 0; i < frames; ++i) {
    const double loud = i >= tailStart ? 2.0 : 1.0;
    const double left =
        loud * (6000 * std::sin(w * (300 + sweep * i / 2) * i) + 2000 * std::sin(w * 1000 * i));
    const double right = loud * (6000 * std::sin(w * (500 + sweep * i / 2) * i));
    pcm[static_cast<size_t>(i * channels)] = static_cast<std::int16_t>(left);
    if (channels == 2) pcm[static_cast<size_t>(i * 2 + 1)] = static_cast<std::int16_t>(right);
  }
  return pcm;
}

namespace {

double Snr(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, size_t from, size_t to,
           size_t offset) {
  double signal = 0, noise = 0;
  for (size_t i = from; i < to; ++i) {
    const double x = a[i];
    const double y = i + offset < b.size() ? b[i + offset] : 0.0;
    signal += x * x;
    noise += (x - y) * (x - y);
  }
  return 10 * std::log10(signal / std::max(noise, 1e-9));
}

}  // namespace

Match CompareAligned(const std::vector<std::int16_t>& original, const std::vector<std::int16_t>& decoded,
                     int channels, int rate) {
  Match match;
  const size_t frames = original.size() / static_cast<size_t>(channels);
  const size_t probe = std::min<size_t>(frames, static_cast<size_t>(rate / 5));
  double best = -1e300;
  for (int lag = 0; lag < 4000; ++lag) {
    double sum = 0, energy = 1;
    for (size_t i = 0; i < probe; ++i) {
      const size_t j = (i + static_cast<size_t>(lag)) * static_cast<size_t>(channels);
      if (j >= decoded.size()) break;
      sum += static_cast<double>(original[i * static_cast<size_t>(channels)]) * decoded[j];
      energy += static_cast<double>(decoded[j]) * decoded[j];
    }
    sum /= std::sqrt(energy);
    if (sum > best) {
      best = sum;
      match.lagFrames = lag;
    }
  }
  const size_t offset = static_cast<size_t>(match.lagFrames) * static_cast<size_t>(channels);
  match.snrDb = Snr(original, decoded, 0, original.size(), offset);
  const size_t tail = original.size() - static_cast<size_t>(rate / 4 * channels);
  match.tailSnrDb = Snr(original, decoded, tail, original.size(), offset);
  double eo = 0, ed = 0;
  for (size_t i = 0; i < original.size(); ++i) {
    eo += static_cast<double>(original[i]) * original[i];
    const double y = i + offset < decoded.size() ? decoded[i + offset] : 0.0;
    ed += y * y;
  }
  match.levelRatio = std::sqrt(ed / eo);
  return match;
}
