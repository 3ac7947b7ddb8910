// A voice template file of any content, read and turned into segments and displays, and its
// segments' blocks read and decoded as playback and generation take them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "production/model/AdVoiceTemplateFile.h"
#include "production/model/BlockDecoder.h"
#include "production/model/CompositionDisplay.h"
#include "production/model/SegmentBlockReader.h"
#include "production/model/TemplateSegmentBuilder.h"

namespace {

// The blocks of the segments (at most 64) decoded into PCM of the template's own format and of another.
void DecodeBlocks(const AdVoiceTemplate& voice, const SegmentList& list) {
  const AdCatalogueRecord& h = voice.header.record;
  for (const PcmFormat target : {PcmFormat{h.sample, h.ch}, PcmFormat{44100, 2}}) {
    if (target.rate < 8000 || target.rate > 48000 || target.channels < 1 || target.channels > 2) continue;
    BlockDecoder decoder(target);
    std::vector<std::uint8_t> pcm;
    static std::uint8_t block[SegmentBlockReader::kMaxBlockBytes];
    int decoded = 0;
    for (int i = 0; i < list.Count() && decoded < 64; ++i) {
      const CompositionSegment& s = list[i];
      SegmentBlockReader reader;
      if (!reader.Begin(s, voice.audio.get())) continue;
      for (int b = reader.First(); b < reader.End() && decoded < 64; ++b, ++decoded) {
        const SegmentBlockReader::Block read = reader.Read(b, block);
        if (read.bytes < 0 || read.bytes > SegmentBlockReader::kMaxBlockBytes) __builtin_trap();
        if (read.bytes > 0) decoder.Decode(block, read.bytes, {s.sampleRate, s.channels}, pcm);
        pcm.clear();
        if (read.last) break;
      }
    }
    decoder.Finish(pcm);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  AdVoiceTemplate voice;
  const TemplateReadStatus status = AdVoiceTemplateFile::Read(file, static_cast<long>(size), &voice);
  std::fclose(file);
  if (status != TemplateReadStatus::kLoaded) return 0;
  const AdCatalogueRecord& h = voice.header.record;
  if (voice.audio->bytes > h.mp3len || voice.BlockCount() != h.block_count || voice.slots.size() > 256)
    __builtin_trap();

  // Records matching every slot, so that clip slots are built too (their clip files are absent).
  static KeyPhraseRecord records[8];
  for (std::size_t i = 0; i < 8 && i < voice.slots.size(); ++i) {
    KeyPhraseRecord& r = records[i];
    r = KeyPhraseRecord{};
    r.artistId = h.artist_id;
    r.kind = voice.slots[i].kind;
    r.category = voice.slots[i].category;
    std::snprintf(r.text, sizeof r.text, "%s", voice.slots[i].text);
    std::snprintf(r.clip, sizeof r.clip, "absent-%zu.mp3key", i);
  }
  SegmentList list;
  TemplateSegmentBuilder builder(voice, "text of the advertisement, shorter than some slots", "/nonexistent/t.tpl",
                                 records);
  builder.Build(list);
  if (list.Count() > SegmentList::kCapacity) __builtin_trap();
  for (int i = 0; i < list.Count(); ++i) {
    const CompositionSegment& s = list[i];
    if (s.blocks.Count() < s.blockCount || s.slotOrdinal >= SegmentList::kSlotBoxes) __builtin_trap();
  }
  const CompositionDisplay display = CompositionDisplay::Build(list);
  if (display.count != display.track.Count()) __builtin_trap();
  DecodeBlocks(voice, list);
  return 0;
}
