/*
 * Reads a template file in order: a type word, a fixed header, the aux entries and slot records
 * the header counts, four block tables of n entries each, then the MP3 data. The path overload
 * opens and measures the file; the FILE overload checks each count against its limit and the
 * remaining file size before reading it, and unscrambles scrambled data chunk by chunk with the
 * header's key. A refusal leaves out reset and partly filled.
 */
#include "production/model/AdVoiceTemplateFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/Path.h"
#include "platform/base/Trace.h"
#include "production/model/DataScramble.h"

TemplateAudio::~TemplateAudio() { std::free(data); }

namespace {

// A zero-byte read succeeds without calling fread, since an empty vector's data() may be null.
bool ReadExactly(FILE* file, void* to, std::size_t bytes) {
  return bytes == 0 || std::fread(to, 1, bytes, file) == bytes;
}

// Slots lie inside the blocks, in text order and without overlap; the fixed parts between them
// are cut from these ranges.
bool SlotsFitBlocks(const std::vector<TemplateSlotRecord>& slots, int blocks) {
  std::int32_t blockEnd = 0;
  std::int32_t textEnd = 0;
  for (const TemplateSlotRecord& s : slots) {
    if (s.startBlock < blockEnd || s.endBlock < s.startBlock || s.endBlock > blocks) return false;
    if (s.textStart < textEnd || s.textEnd < s.textStart) return false;
    blockEnd = s.endBlock;
    textEnd = s.textEnd;
  }
  return true;
}

TemplateReadStatus Damaged(const char* what) {
  ORV_TRACE_WARN("template", "template refused: %s", what);
  return TemplateReadStatus::kDamaged;
}

}  // namespace

TemplateReadStatus AdVoiceTemplateFile::Read(const char* path, AdVoiceTemplate* out) {
  FILE* file = PlatformFopen(path, "rb");
  // A size that cannot be measured counts as missing.
  if (file == nullptr) return TemplateReadStatus::kMissing;
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::rewind(file);
  const TemplateReadStatus status = size < 0 ? TemplateReadStatus::kMissing : Read(file, size, out);
  std::fclose(file);
  return status;
}

TemplateReadStatus AdVoiceTemplateFile::Read(FILE* file, long size, AdVoiceTemplate* out) {
  *out = AdVoiceTemplate{};
  if (!ReadExactly(file, &out->type, sizeof out->type)) return TemplateReadStatus::kNotATemplate;
  if (out->type != kTemplatePlain && out->type != kTemplateScrambled) return TemplateReadStatus::kNotATemplate;
  AdVoiceTemplateHeader& h = out->header;
  if (!ReadExactly(file, &h, sizeof h)) return Damaged("header cut short");
  const AdCatalogueRecord& r = h.record;
  // Negative counts are read as zero records.
  const int auxCount = std::max(0, r.aux_count);
  const int slotCount = std::max(0, r.slot_count);
  if (auxCount > kMaxTemplateAuxEntries || slotCount > kMaxTemplateSlots) return Damaged("too many slots");
  out->aux.resize(static_cast<std::size_t>(auxCount));
  out->slots.resize(static_cast<std::size_t>(slotCount));
  if (!ReadExactly(file, out->aux.data(), out->aux.size() * sizeof(TemplateAuxEntry)) ||
      !ReadExactly(file, out->slots.data(), out->slots.size() * sizeof(TemplateSlotRecord)))
    return Damaged("slot records cut short");
  for (TemplateSlotRecord& s : out->slots) s.text[sizeof s.text - 1] = '\0';

  const int n = r.block_count;
  if (n <= 0) return TemplateReadStatus::kNoBlocks;
  // The tables begin after the 4-byte type word, the header and all aux and slot records.
  const long tablesAt = static_cast<long>(sizeof(std::int32_t) + sizeof h) +
                        static_cast<long>(auxCount) * static_cast<long>(sizeof(TemplateAuxEntry)) +
                        static_cast<long>(slotCount) * static_cast<long>(sizeof(TemplateSlotRecord));
  // Each block takes 12 table bytes (two 32-bit offsets, two 16-bit levels). Dividing instead of
  // multiplying avoids overflow: 1200 bytes after the records allow 100 blocks, and a file shorter
  // than tablesAt gives a negative limit that refuses any n.
  if (n > (size - tablesAt) / 12) return Damaged("block tables larger than the file");
  if (!SlotsFitBlocks(out->slots, n)) return Damaged("slot outside the blocks or out of order");
  if (r.mp3len < 0) return Damaged("negative data length");
  if (!out->blocks.Read(file, n)) return Damaged("block tables cut short");

  // A file may hold less data than it announces: what is there is loaded.
  const long dataAt = tablesAt + 12L * n;
  // The announced length is cut to what follows the tables: mp3len 50000 with 30000 bytes left
  // loads 30000.
  const long available = std::min<long>(r.mp3len, std::max(0L, size - dataAt));
  auto audio = std::make_shared<TemplateAudio>();
  audio->data = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(available) + kSpareAudioBytes));
  if (audio->data == nullptr) return Damaged("no memory for the data");
  const bool scrambled = out->type == kTemplateScrambled;
  long total = 0;
  while (total < available) {
    const long want = std::min<long>(kChunkBytes, available - total);
    const std::size_t got = std::fread(audio->data + total, 1, static_cast<std::size_t>(want), file);
    // Each chunk is unscrambled in place right after it is read, together with its offset in the
    // data.
    if (scrambled) XorWithKey(audio->data + total, got, h.key, total);
    total += static_cast<long>(got);
    // A short read ends the loop; the bytes read so far stay loaded.
    if (static_cast<long>(got) < want) break;
  }
  audio->bytes = static_cast<int>(total);
  out->audio = std::move(audio);
  return TemplateReadStatus::kLoaded;
}
