/*
 * Builds the inputs that the production tests feed to the real code: MP3 data encoded with LAME
 * and cut into one block per frame, block tables made up from steps, template and clip files laid
 * out as flat byte strings, and records placed in the program's global key-phrase and catalogue
 * tables. The file writers all go through Put, which appends an object's bytes exactly as they lie
 * in memory, so the files match the structs the readers use. FakePort records every call the
 * composition makes to it. It also lets a test run the composition's events on its own thread
 * until a condition holds or a deadline passes.
 */
#include "tests/production/ProductionTestSupport.h"

#include <lame/lame.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>

#include "audio/MpaFrameHeader.h"
#include "online/KeyDataFiles.h"
#include "program/Globals.h"
#include "program/Notify.h"
#include "webdata/CatalogueRecords.h"

namespace {

void Put(std::string& out, const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }

template <typename T>
void PutTable(std::string& out, const std::vector<T>& table) {
  // Elements are written back to back with no count in front; the header or the clip's leading
  // count says how many there are.
  Put(out, table.data(), table.size() * sizeof(T));
}

void PutTables(std::string& out, const BlockTables& b) {
  // The four tables follow each other whole rather than interleaved per block, so a reader finds
  // each table at the previous one's end.
  PutTable(out, b.srcOffsets);
  PutTable(out, b.pcmOffsets);
  PutTable(out, b.left);
  PutTable(out, b.right);
}

std::vector<std::uint8_t> Scrambled(std::vector<std::uint8_t> data, const std::uint8_t* key) {
  // Byte i is XORed with key byte i mod 4, so applying it twice gives the data back.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] ^= key[i % 4];
  return data;
}

}  // namespace

TestMp3 EncodeTone(double hz, double seconds, int rate, int channels, int amplitude) {
  TestMp3 mp3;
  mp3.rate = rate;
  mp3.channels = channels;
  lame_global_flags* lame = lame_init();
  lame_set_in_samplerate(lame, rate);
  lame_set_out_samplerate(lame, rate);
  lame_set_num_channels(lame, channels);
  lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
  // 32 kbit/s per channel: 32 for mono, 64 for stereo. With no VBR tag the output starts with an
  // audio frame the block walk below can parse.
  lame_set_brate(lame, 32 * channels);
  lame_set_bWriteVbrTag(lame, 0);
  lame_init_params(lame);
  const int frames = static_cast<int>(seconds * rate);
  std::vector<short> pcm(static_cast<std::size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    // With 0 Hz, v stays 0, so the buffer holds silence.
    const double v = hz > 0 ? amplitude * std::sin(2 * std::numbers::pi * hz * i / rate) : 0;
    for (int c = 0; c < channels; ++c) pcm[static_cast<std::size_t>(i) * channels + c] = static_cast<short>(v);
  }
  // The room grows with the input at 1.25 bytes per sample frame, plus fixed headroom for the
  // encoder's delay and the flush.
  std::vector<unsigned char> out(static_cast<std::size_t>(frames) * 5 / 4 + 7200 + 16384);
  // Mono passes the same buffer as both left and right.
  int n = channels == 1 ? lame_encode_buffer(lame, pcm.data(), pcm.data(), frames, out.data(), static_cast<int>(out.size()))
                        : lame_encode_buffer_interleaved(lame, pcm.data(), frames, out.data(), static_cast<int>(out.size()));
  // The flush writes the last buffered frames right after the n bytes already encoded.
  n += lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
  lame_close(lame);
  mp3.data.assign(out.begin(), out.begin() + n);

  // One block per frame.
  int at = 0;
  int pcmAt = 0;
  MpaFrameHeader h;
  // Stops at the first bytes that do not parse as a header, or when fewer than 4 bytes are left;
  // the last block's samplesPerFrame is the one kept.
  while (at + 4 <= n && MpaParseHeader(mp3.data.data() + at, &h)) {
    mp3.samplesPerFrame = MpaSamplesPerFrame(h);
    const int length = MpaFrameBytes(h, h.bitrateIndex, h.sampleRate, h.padding != 0);
    if (length <= 0) break;
    mp3.blocks.srcOffsets.push_back(at);
    mp3.blocks.pcmOffsets.push_back(pcmAt);
    // Each block's levels are two thirds of the amplitude (8000 gives 5333), or 0 for silence;
    // mono has a right level of 0.
    mp3.blocks.left.push_back(static_cast<std::int16_t>(hz > 0 ? amplitude * 2 / 3 : 0));
    mp3.blocks.right.push_back(static_cast<std::int16_t>(hz > 0 && channels > 1 ? amplitude * 2 / 3 : 0));
    at += length;
    // PCM offsets count bytes of 16-bit interleaved output, so at 576 samples per frame in mono
    // each block adds 1152.
    pcmAt += mp3.samplesPerFrame * channels * 2;
  }
  return mp3;
}

BlockTables MakeTables(int n, int srcStep, int pcmStep) {
  BlockTables t;
  for (int i = 0; i < n; ++i) {
    // Offsets are i times the step; levels i and 100 + i let tests tell every block's entry apart.
    t.srcOffsets.push_back(i * srcStep);
    t.pcmOffsets.push_back(i * pcmStep);
    t.left.push_back(static_cast<std::int16_t>(i));
    t.right.push_back(static_cast<std::int16_t>(100 + i));
  }
  return t;
}

TemplateSpec VoiceTemplate(BlockTables blocks, std::vector<std::uint8_t> mp3, std::vector<TemplateSlotRecord> slots,
                           int seconds) {
  TemplateSpec spec;
  AdCatalogueRecord& r = spec.header.record;
  r.artist_id = 11;
  r.sample = 22050;
  r.ch = 1;
  r.mp3time = seconds;
  r.mp3mode = 3;
  spec.blocks = std::move(blocks);
  spec.mp3 = std::move(mp3);
  spec.slots = std::move(slots);
  return spec;
}

std::string TemplateFileBytes(TemplateSpec spec) {
  AdCatalogueRecord& r = spec.header.record;
  if (spec.setCounts) {
    // Keeps the header's counts and mp3len equal to the parts written below; tests clear setCounts
    // to write headers that disagree with the file.
    r.slot_count = static_cast<std::int32_t>(spec.slots.size());
    r.aux_count = static_cast<std::int32_t>(spec.aux.size());
    r.block_count = spec.blocks.Count();
    r.mp3len = static_cast<std::int32_t>(spec.mp3.size());
  }
  // The key goes into the header for either type; only the scrambled type changes the data bytes.
  std::memcpy(spec.header.key, spec.key, 4);
  std::string out;
  // Layout: the 4-byte type, the header, aux entries, slots, the four block tables, then the MP3
  // data.
  Put(out, &spec.type, 4);
  Put(out, &spec.header, sizeof spec.header);
  PutTable(out, spec.aux);
  PutTable(out, spec.slots);
  PutTables(out, spec.blocks);
  const auto data = spec.type == kTemplateScrambled ? Scrambled(spec.mp3, spec.key) : spec.mp3;
  Put(out, data.data(), data.size());
  return out;
}

std::string ClipFileBytes(const BlockTables& blocks, const std::vector<std::uint8_t>& mp3, const std::uint8_t* key) {
  std::string out;
  const std::int32_t n = blocks.Count();
  // The keyed form starts with a flag of 1 and stores the key after the tables; the plain form is
  // just the count, the tables and the data.
  if (key != nullptr) {
    const std::int32_t flag = 1;
    Put(out, &flag, 4);
  }
  Put(out, &n, 4);
  PutTables(out, blocks);
  if (key != nullptr) Put(out, key, 4);
  const auto data = key != nullptr ? Scrambled(mp3, key) : mp3;
  Put(out, data.data(), data.size());
  return out;
}

TemplateSlotRecord Slot(int startBlock, int endBlock, int kind, int category, int textStart, int textEnd,
                        const std::string& text) {
  TemplateSlotRecord s{};
  s.startBlock = startBlock;
  s.endBlock = endBlock;
  s.kind = kind;
  s.category = category;
  // A fixed 77, so tests can tell a template part's value from the 24 that Record gives clip
  // segments.
  s.slotValue = 77;
  s.textStart = textStart;
  s.textEnd = textEnd;
  CopyText(s.text, sizeof s.text, text);
  return s;
}

KeyPhraseRecord Record(int artist, int kind, int category, const std::string& text, const std::string& clip,
                       int begin, int end, int mp3len) {
  KeyPhraseRecord r{};
  r.artistId = artist;
  r.kind = kind;
  r.category = category;
  r.carried24 = 24;
  CopyText(r.text, sizeof r.text, text);
  CopyText(r.clip, sizeof r.clip, clip);
  r.begin = begin;
  r.end = end;
  r.mp3len = mp3len;
  r.sample = 22050;
  r.ch = 1;
  r.mp3time = 1;
  return r;
}

void SetKeyPhraseRecords(const std::vector<KeyPhraseRecord>& records) {
  AllocateRecordArrays();
  // The count is zeroed before the copy and set to the new size afterwards, so entries from
  // earlier calls past the new size are no longer counted.
  g_nKeyPhraseCount = 0;
  for (std::size_t i = 0; i < records.size(); ++i) g_pKeyPhraseRecords[i] = records[i];
  g_nKeyPhraseCount = static_cast<int>(records.size());
}

int AddCatalogueRecord(const std::string& name, const std::string& text) {
  AllocateRecordArrays();
  const int index = g_nAdCatalogueCount;
  AdCatalogueRecord& r = g_pAdCatalogue[index];
  // The entry is cleared first so that no field from an earlier use of this index carries over.
  r = AdCatalogueRecord{};
  CopyText(r.name, sizeof r.name, name);
  CopyText(r.text, sizeof r.text, text);
  g_nAdCatalogueCount = index + 1;
  return index;
}

void FakePort::NotifyMainWindow(WPARAM code, LPARAM detail) {
  // With no main window the notice goes nowhere.
  if (g_hMainWnd != nullptr) SendPrivateNotify(g_hMainWnd, code, detail);
}

void FakePort::Wake() {
  std::lock_guard<std::mutex> hold(mutex_);
  // The flag stays set until PumpUntil takes it, so a Wake that comes before the wait begins is
  // not lost.
  wake_ = true;
  woken_.notify_all();
}

bool FakePort::PumpUntil(AdVoiceComposition& composition, const std::function<bool()>& done,
                         std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // done() is checked after each round of events, so a condition that already holds returns true
    // without waiting.
    composition.ProcessEvents();
    if (done()) return true;
    std::unique_lock<std::mutex> hold(mutex_);
    // False only when the deadline passes with no wake; each wake clears the flag and starts
    // another round.
    if (!woken_.wait_until(hold, deadline, [this] { return wake_; })) return false;
    wake_ = false;
  }
}

bool FakePort::PumpUntilIdle(AdVoiceComposition& composition, std::chrono::milliseconds limit) {
  // Idle means the composition reports no active jobs.
  return PumpUntil(
      composition, [&] { return composition.ActiveJobs() == 0; }, limit);
}
