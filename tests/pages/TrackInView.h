// A waveform view holding a whole stereo track, all of it selected, with the block tables and
// levels the main window builds for a track.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "audio/PcmEnvelope.h"
#include "production/waveview/mydrawview.h"

namespace mixtest {

inline void ShowTrack(mydrawview& v, std::vector<std::uint8_t> pcm, int rate, int samplesPerBlock) {
  PcmEnvelope env = BuildPcmEnvelope(pcm, samplesPerBlock, 2);
  v.pcm = std::move(pcm);
  v.pcmBytes = static_cast<int>(v.pcm.size());
  v.rate = rate;
  v.channels = 2;
  v.seconds = v.pcmBytes / (rate * 4);
  v.samplesPerBlock = samplesPerBlock;
  v.srcOffsets = env.srcOffsets;
  v.pcmOffsets = std::move(env.pcmOffsets);
  v.ldata = std::move(env.levelL);
  v.rdata = std::move(env.levelR);
  v.count = env.blocks;
  v.selStart = 0;
  v.selEnd = env.blocks - 1;
}

}  // namespace mixtest
