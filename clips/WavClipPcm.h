// The samples of a WAV clip as the waveform view, the mix and the previews take them: signed
// 16-bit PCM, 8-bit samples widened on the way. A WAV clip has no PCM cache; its file holds the
// samples where its chunks say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "clips/ClipRecord.h"
#include "clips/PeakIndexFile.h"

// 8-bit samples (unsigned around 128) as signed 16-bit ones.
void WidenPcm8(const std::uint8_t* in, std::size_t count, std::int16_t* out);

// What a PCM cache would hold for the clip: its samples from the first up to the start of its last
// block, as 16-bit PCM. For an 8-bit clip the index's PCM offsets are doubled so that they count
// bytes of that PCM. False, with pcm empty and the index unchanged, when the file cannot be read.
bool LoadWavClipPcm(const ClipRecord& record, PeakIndex& index, std::vector<std::uint8_t>* pcm);
