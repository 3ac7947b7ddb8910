// Small template and clip files built in the tests, MP3 frames made by LAME, and a port that
// records what the composition tells its windows.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "production/model/AdVoiceComposition.h"
#include "production/model/TemplateRecords.h"

// MP3 frames of a tone, with one block per frame as the catalogue's files cut them.
struct TestMp3 {
  std::vector<std::uint8_t> data;
  BlockTables blocks;
  int rate = 0;
  int channels = 0;
  int samplesPerFrame = 0;
};
// A tone (0 Hz: silence) of the given length, encoded at 32 kbit/s per channel.
TestMp3 EncodeTone(double hz, double seconds, int rate, int channels, int amplitude = 8000);

// n blocks whose source offsets step by srcStep from 0 and PCM offsets by pcmStep, levels i and
// 100 + i.
BlockTables MakeTables(int n, int srcStep, int pcmStep);

struct TemplateSpec {
  std::int32_t type = kTemplatePlain;
  AdVoiceTemplateHeader header{};
  std::vector<TemplateAuxEntry> aux;
  std::vector<TemplateSlotRecord> slots;
  BlockTables blocks;
  std::vector<std::uint8_t> mp3;
  std::uint8_t key[4] = {0x5A, 0xC3, 0x19, 0xE7};
  bool setCounts = true;  // slot, aux and block counts and mp3len from the parts above
};
// A template of artist 11 at 22050 Hz mono (channel mode 3) with these blocks, data and slots.
TemplateSpec VoiceTemplate(BlockTables blocks, std::vector<std::uint8_t> mp3, std::vector<TemplateSlotRecord> slots,
                           int seconds = 1);
std::string TemplateFileBytes(TemplateSpec spec);
// key null: the plain form.
std::string ClipFileBytes(const BlockTables& blocks, const std::vector<std::uint8_t>& mp3, const std::uint8_t* key);

TemplateSlotRecord Slot(int startBlock, int endBlock, int kind, int category, int textStart, int textEnd,
                        const std::string& text);
KeyPhraseRecord Record(int artist, int kind, int category, const std::string& text, const std::string& clip,
                       int begin, int end, int mp3len);
// Puts records into the key-word table (replacing what it held).
void SetKeyPhraseRecords(const std::vector<KeyPhraseRecord>& records);
// Puts one catalogue record naming a template file; returns its index.
int AddCatalogueRecord(const std::string& name, const std::string& text);

// Byte length of a program text.
inline int Bytes(const std::string& s) { return static_cast<int>(s.size()); }

class FakePort : public CompositionPort {
 public:
  void Wake() override;
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void MoveCursor(int block) override { cursors.push_back(block); }
  void TrackLoaded(const CompositionTrack& track) override { loadedPaths.push_back(track.path); }
  void TrackCleared() override { ++cleared; }
  void ShowDisplay(const CompositionDisplay& display) override {
    ++displays;
    lastStatus = display.statusText;
  }
  void PlaybackEnded() override { ++playbackEnds; }
  // As the editing page does: to the main window, where the notice recorder hears it.
  void NotifyMainWindow(WPARAM code, LPARAM detail) override;
  void GenerationEnded(GenerationOutcome outcome, const std::string& path) override {
    generations.push_back({outcome, path});
  }

  // Runs ProcessEvents on this thread until done() holds; false after the limit.
  bool PumpUntil(AdVoiceComposition& composition, const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::minutes(2));
  // Until no job of the composition runs.
  bool PumpUntilIdle(AdVoiceComposition& composition,
                     std::chrono::milliseconds limit = std::chrono::minutes(2));

  std::vector<std::string> statuses;
  std::vector<int> cursors;
  std::vector<std::string> loadedPaths;
  int cleared = 0;
  int displays = 0;
  std::string lastStatus;
  int playbackEnds = 0;
  std::vector<std::pair<GenerationOutcome, std::string>> generations;

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool wake_ = false;
};
