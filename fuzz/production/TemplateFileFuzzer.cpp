// A voice template file of any content, read and turned into segments and displays, and its
// segments' blocks read and decoded as playback and generation take them. An input may end with
// a key word's clip file and its length (4 bytes, little-endian): the slots' clips then read it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "production/model/AdVoiceTemplateFile.h"
#include "production/model/BlockDecoder.h"
#include "production/model/CompositionDisplay.h"
#include "production/model/CompositionEvents.h"
#include "production/model/CompositionTrack.h"
#include "production/model/CompositionWalk.h"
#include "production/model/SegmentBlockReader.h"
#include "production/model/TemplateSegmentBuilder.h"
#include "program/Globals.h"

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

// The walk of a playback over the segments, every block handed to a sink that touches its bytes.
void Walk(const AdVoiceTemplate& voice, const SegmentList& list, const CompositionDisplay& display) {
  CompositionEvents events(nullptr);
  events.run = true;
  CompositionTrack track;
  track.rate = voice.header.record.sample;
  track.channels = voice.header.record.ch;
  track.seconds = voice.header.record.mp3len / 4000;
  track.text = "fuzz";
  track.audio = voice.audio;
  std::vector<CompositionSegment> segments;
  for (int i = 0; i < list.Count(); ++i) segments.push_back(list[i]);
  CompositionWalk walk(events, track, display.track.pcmOffsets, WalkKind::kPlayback);
  unsigned touched = 0;
  walk.Walk(segments, [&touched](const std::uint8_t* block, int bytes, const CompositionSegment&) {
    if (bytes < 0 || bytes > SegmentBlockReader::kMaxBlockBytes) __builtin_trap();
    if (bytes > 0) touched += block[0] + block[bytes - 1];
  });
  events.Take();
}

constexpr const char kClipName[] = "slot.mp3key";

// Where the slots' clip file lies; written from the input's tail, or absent.
std::size_t PlaceClipFile(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = [] {
    const std::string made = "/tmp/orv_template_fuzz_" + std::to_string(getpid());
    mkdir(made.c_str(), 0700);
    std::snprintf(g_szKeyDataDir, sizeof g_szKeyDataDir, "%s", made.c_str());
    std::atexit([] {
      std::remove((std::string(g_szKeyDataDir) + "/" + kClipName).c_str());
      rmdir(g_szKeyDataDir);
    });
    return made;
  }();
  const std::string path = folder + "/" + kClipName;
  std::remove(path.c_str());
  if (size < 4) return size;
  const std::size_t clip = data[size - 4] | (data[size - 3] << 8) | (data[size - 2] << 16) |
                           (static_cast<std::size_t>(data[size - 1]) << 24);
  if (clip > size - 4) return size;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (clip > 0) std::fwrite(data + size - 4 - clip, 1, clip, f);
    std::fclose(f);
  }
  return size - 4 - clip;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t wholeSize) {
  const std::size_t size = PlaceClipFile(data, wholeSize);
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
    r.begin = 0;
    r.end = 3;
    std::snprintf(r.clip, sizeof r.clip, "%s", kClipName);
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
  Walk(voice, list, display);
  return 0;
}
