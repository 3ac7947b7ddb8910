// The speech voice: speaks texts asynchronously, in order, to the sound output
// (through the wave output device) or into a WAV file.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/speech/SpeechTypes.h"

class SpeechWaveFile;

struct SpeechVoiceInfo {
  std::string id;    // the synthesiser's voice name
  std::string name;  // display name (program text)
};

// The installed voices: Mandarin first, then English.
PLATFORM_API std::vector<SpeechVoiceInfo> SpeechListVoices();

class PLATFORM_API SpeechVoice {
 public:
  // Null when the synthesiser or its voice data cannot be used.
  static std::unique_ptr<SpeechVoice> Create();
  ~SpeechVoice();
  SpeechVoice(const SpeechVoice&) = delete;
  SpeechVoice& operator=(const SpeechVoice&) = delete;

  // text is program text (GB18030). Flags: SPF_ASYNC returns at once, otherwise the call waits
  // until the text is spoken; SPF_IS_XML lets the voice's prosody tags act (see
  // SpeechMarkupToSsml), otherwise every character is spoken as text; SPF_PURGEBEFORESPEAK
  // stops the current text, drops the queued ones and ends a pause first. A null or empty
  // text with SPF_PURGEBEFORESPEAK only stops.
  HRESULT Speak(const char* text, DWORD flags);
  HRESULT Pause();
  HRESULT Resume();
  // Waits up to ms (INFINITE for no limit) for every queued text; S_FALSE on timeout.
  HRESULT WaitUntilDone(DWORD ms);
  HRESULT GetStatus(SPVOICESTATUS* status);

  HRESULT SetVoice(const std::string& id);
  std::string GetVoice() const;
  // 0..100; E_INVALIDARG outside.
  HRESULT SetVolume(USHORT volume);
  USHORT GetVolume() const;
  // -10..10; E_INVALIDARG outside.
  HRESULT SetRate(LONG rate);
  LONG GetRate() const;

  // The format of the sound output, used by texts queued after the call.
  HRESULT SetOutputFormat(const WAVEFORMATEX& format);
  HRESULT GetOutputFormat(WAVEFORMATEX* format) const;
  // Texts queued from now on go into a new WAV file (program-text path) in the output
  // format; E_FAIL when the file cannot be created.
  HRESULT SetOutputWaveFile(const char* path);
  // Waits for the queued texts, completes the file and returns to the sound output.
  HRESULT CloseOutputWaveFile();

 private:
  struct Job;
  class AudioOut;
  SpeechVoice();
  void Run();
  void SpeakJob(const Job& job);
  bool Cancelled(std::uint64_t generation);
  void PauseDevice(bool paused);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool paused_ = false;
  bool stopping_ = false;
  std::uint64_t generation_ = 0;
  ULONG queued_ = 0;
  ULONG spoken_ = 0;
  std::string voice_;
  USHORT volume_ = 100;
  LONG rate_ = 0;
  WAVEFORMATEX format_{};
  std::shared_ptr<SpeechWaveFile> file_;
  AudioOut* audio_ = nullptr;  // the sound output of the text being spoken
  std::thread worker_;
};
