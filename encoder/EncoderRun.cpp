#include "encoder/EncoderRun.h"

#include <lame/lame.h>

#include <algorithm>

namespace {

// Frames per call: enough that the first full call already completes a frame despite the
// encoder's look-ahead, so no caller ever sees an empty result for a full block.
constexpr int kFramesPerCall = 4;

bool IsMpegRate(int rate) {
  static const int kRates[] = {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000};
  return std::find(std::begin(kRates), std::end(kRates), rate) != std::end(kRates);
}

int FrameSamples(int rate) {
  return rate >= 32000 ? 1152 : 576;
}

// Bit rates the MPEG version of a rate allows, in kbit/s.
int ClampKbps(int kbps, int rate) {
  const int lo = rate >= 32000 ? 32 : 8;
  const int hi = rate >= 32000 ? 320 : 160;
  return std::clamp(kbps, lo, hi);
}

}  // namespace

void EncoderRun::Close() {
  if (m_lame != nullptr) lame_close(m_lame);
  m_lame = nullptr;
  m_frames.Clear();
  m_haveOdd = false;
  m_flushed = false;
}

bool EncoderRun::Start(const EncoderConfig& config) {
  Close();
  m_channels = config.channels == 1 ? 1 : 2;
  const int rate = IsMpegRate(config.sampleRate) ? config.sampleRate : 44100;
  m_samplesPerCall = kFramesPerCall * FrameSamples(rate) * m_channels;
  const int perChannel = m_samplesPerCall / m_channels;
  // LAME's own bound for one call's output, plus the frames that a flush may add.
  m_outputBytes = perChannel * 5 / 4 + 7200 + 2 * 1441;
  m_lameOut.resize(static_cast<std::size_t>(m_outputBytes));
  if (!IsMpegRate(config.sampleRate) || (config.channels != 1 && config.channels != 2)) return false;

  m_lame = lame_init();
  if (m_lame == nullptr) return false;
  lame_set_in_samplerate(m_lame, rate);
  lame_set_out_samplerate(m_lame, rate);
  lame_set_num_channels(m_lame, m_channels);
  lame_set_mode(m_lame, m_channels == 1 ? MONO : JOINT_STEREO);
  lame_set_bWriteVbrTag(m_lame, 0);
  lame_set_write_id3tag_automatic(m_lame, 0);
  switch (config.mode) {
    case BitRateMode::kConstant:
      lame_set_VBR(m_lame, vbr_off);
      lame_set_brate(m_lame, ClampKbps(config.cbrKbps, rate));
      break;
    case BitRateMode::kVariable: {
      const int lo = ClampKbps(config.vbrMinKbps, rate);
      const int hi = ClampKbps(config.vbrMaxKbps, rate);
      lame_set_VBR(m_lame, vbr_default);
      lame_set_VBR_q(m_lame, std::clamp(config.vbrQuality, 0, 9));
      lame_set_VBR_min_bitrate_kbps(m_lame, std::min(lo, hi));
      lame_set_VBR_max_bitrate_kbps(m_lame, hi);
      break;
    }
    case BitRateMode::kAverage:
      lame_set_VBR(m_lame, vbr_abr);
      lame_set_VBR_mean_bitrate_kbps(m_lame, ClampKbps(config.abrKbps, rate));
      break;
  }
  if (lame_init_params(m_lame) < 0) {
    Close();
    return false;
  }
  return true;
}

int EncoderRun::Deliver(std::uint8_t* out) {
  return static_cast<int>(m_frames.TakeFrames(out, static_cast<std::size_t>(m_outputBytes)));
}

int EncoderRun::Encode(const std::int16_t* pcm, int count, std::uint8_t* out) {
  if (m_lame == nullptr || m_flushed || out == nullptr) return -1;
  if (pcm == nullptr || count < 0) count = 0;
  count = std::min(count, m_samplesPerCall);

  // Split into channels, carrying an odd value of a stereo call over to the next call.
  m_left.clear();
  m_right.clear();
  int i = 0;
  if (m_channels == 2 && m_haveOdd && count > 0) {
    m_left.push_back(m_odd);
    m_right.push_back(pcm[0]);
    m_haveOdd = false;
    i = 1;
  }
  for (; i + m_channels <= count; i += m_channels) {
    m_left.push_back(pcm[i]);
    if (m_channels == 2) m_right.push_back(pcm[i + 1]);
  }
  if (i < count) {
    m_odd = pcm[i];
    m_haveOdd = true;
  }

  if (!m_left.empty()) {
    const int frames = static_cast<int>(m_left.size());
    const int r = lame_encode_buffer(m_lame, m_left.data(), m_channels == 2 ? m_right.data() : m_left.data(),
                                     frames, m_lameOut.data(), static_cast<int>(m_lameOut.size()));
    if (r < 0) return -1;
    m_frames.Append(m_lameOut.data(), static_cast<std::size_t>(r));
  }
  return Deliver(out);
}

int EncoderRun::Flush(std::uint8_t* out) {
  if (m_lame == nullptr || out == nullptr) return -1;
  if (!m_flushed) {
    m_flushed = true;
    if (m_haveOdd) {
      // The last stereo pair lost its partner: pair it with silence rather than drop it.
      std::int16_t l = m_odd, r = 0;
      m_haveOdd = false;
      const int n =
          lame_encode_buffer(m_lame, &l, &r, 1, m_lameOut.data(), static_cast<int>(m_lameOut.size()));
      if (n > 0) m_frames.Append(m_lameOut.data(), static_cast<std::size_t>(n));
    }
    const int n = lame_encode_flush(m_lame, m_lameOut.data(), static_cast<int>(m_lameOut.size()));
    if (n > 0) m_frames.Append(m_lameOut.data(), static_cast<std::size_t>(n));
  }
  return Deliver(out);
}
