#include "platform/speech/SpeechVoice.h"

#include <chrono>
#include <cstring>
#include <functional>

#include "platform/base/CodePage.h"
#include "platform/base/Path.h"
#include "platform/media/WaveOut.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/SpeechMarkup.h"
#include "platform/speech/SpeechPcm.h"
#include "platform/speech/SpeechWaveFile.h"

struct SpeechVoice::Job {
  std::string ssml;
  speech_engine::Settings settings;
  WAVEFORMATEX format;
  std::shared_ptr<SpeechWaveFile> file;
  std::uint64_t generation;
};

namespace {

constexpr auto kPoll = std::chrono::milliseconds(20);

WAVEFORMATEX DefaultFormat() {
  WAVEFORMATEX f{};
  SpeechFormatFromId(SPSF_22kHz16BitMono, &f);
  return f;
}

}  // namespace

// The sound output of one text: a ring of blocks on the wave output device.
class SpeechVoice::AudioOut {
 public:
  using Cancelled = std::function<bool()>;

  explicit AudioOut(const WAVEFORMATEX& format) : format_(format) {
    // Blocks of a tenth of a second keep pause and stop quick.
    blockBytes_ = std::max<DWORD>(format.nBlockAlign,
                                  format.nAvgBytesPerSec / 10 / format.nBlockAlign * format.nBlockAlign);
    buffers_.assign(kBlocks, std::vector<char>(blockBytes_));
    headers_.resize(kBlocks);
  }

  bool Open() {
    if (waveOutOpen(&device_, WAVE_MAPPER, &format_, reinterpret_cast<DWORD_PTR>(&AudioOut::Done),
                    reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
      device_ = nullptr;
      return false;
    }
    for (size_t i = 0; i < kBlocks; ++i) {
      headers_[i] = WAVEHDR{};
      headers_[i].lpData = buffers_[i].data();
      headers_[i].dwBufferLength = blockBytes_;
      waveOutPrepareHeader(device_, &headers_[i], sizeof(WAVEHDR));
    }
    return true;
  }

  void Pause(bool paused) { paused ? waveOutPause(device_) : waveOutRestart(device_); }

  bool Write(const std::uint8_t* data, size_t bytes, const Cancelled& cancelled) {
    while (bytes > 0) {
      if (!WaitForRoom(kBlocks - 1, cancelled)) return false;
      const size_t take = std::min<size_t>(bytes, blockBytes_ - fill_);
      std::memcpy(buffers_[current_].data() + fill_, data, take);
      fill_ += take;
      data += take;
      bytes -= take;
      if (fill_ == blockBytes_) Submit();
    }
    return true;
  }

  // Plays out what is queued, or stops at once when the text is cancelled.
  void Drain(const Cancelled& cancelled) {
    if (fill_ > 0 && !cancelled()) Submit();
    if (!WaitForRoom(0, cancelled)) waveOutReset(device_);
  }

  void Close() {
    waveOutReset(device_);
    for (WAVEHDR& h : headers_) waveOutUnprepareHeader(device_, &h, sizeof(WAVEHDR));
    waveOutClose(device_);
    device_ = nullptr;
  }

 private:
  static constexpr size_t kBlocks = 6;

  static void CALLBACK Done(HWAVEOUT, UINT msg, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    if (msg != WOM_DONE) return;
    auto* self = reinterpret_cast<AudioOut*>(instance);
    std::lock_guard<std::mutex> lock(self->mutex_);
    --self->inFlight_;
    self->returned_.notify_all();
  }

  void Submit() {
    WAVEHDR& h = headers_[current_];
    h.dwBufferLength = static_cast<DWORD>(fill_);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++inFlight_;
    }
    if (waveOutWrite(device_, &h, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
      std::lock_guard<std::mutex> lock(mutex_);
      --inFlight_;
    }
    current_ = (current_ + 1) % kBlocks;
    fill_ = 0;
  }

  // Waits until at most `most` blocks are queued; false when the text is cancelled.
  bool WaitForRoom(size_t most, const Cancelled& cancelled) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (inFlight_ > most) {
      lock.unlock();
      if (cancelled()) return false;
      lock.lock();
      returned_.wait_for(lock, kPoll);
    }
    lock.unlock();
    return !cancelled();
  }

  WAVEFORMATEX format_;
  DWORD blockBytes_;
  HWAVEOUT device_ = nullptr;
  std::vector<std::vector<char>> buffers_;
  std::vector<WAVEHDR> headers_;
  size_t current_ = 0;
  size_t fill_ = 0;
  std::mutex mutex_;
  std::condition_variable returned_;
  size_t inFlight_ = 0;
};

std::vector<SpeechVoiceInfo> SpeechListVoices() {
  static const SpeechVoiceInfo kVoices[] = {{"cmn", "中文普通话"}, {"en", "English"}};
  std::vector<SpeechVoiceInfo> voices;
  for (const SpeechVoiceInfo& v : kVoices) {
    if (speech_engine::HasVoice(v.id)) voices.push_back(v);
  }
  return voices;
}

std::unique_ptr<SpeechVoice> SpeechVoice::Create() {
  if (speech_engine::SampleRate() <= 0) return nullptr;
  const std::vector<SpeechVoiceInfo> voices = SpeechListVoices();
  if (voices.empty()) return nullptr;
  std::unique_ptr<SpeechVoice> voice(new SpeechVoice);
  voice->voice_ = voices.front().id;
  return voice;
}

SpeechVoice::SpeechVoice() : format_(DefaultFormat()) {
  worker_ = std::thread([this] { Run(); });
}

SpeechVoice::~SpeechVoice() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    ++generation_;
    jobs_.clear();
  }
  changed_.notify_all();
  worker_.join();
  if (file_) file_->Close();
}

HRESULT SpeechVoice::Speak(const char* text, DWORD flags) {
  if ((flags & SPF_IS_FILENAME) != 0) return E_INVALIDARG;
  const bool empty = text == nullptr || *text == '\0';
  if (empty && (flags & SPF_PURGEBEFORESPEAK) == 0) return E_INVALIDARG;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if ((flags & SPF_PURGEBEFORESPEAK) != 0) {
      jobs_.clear();
      ++generation_;
      // A stop also ends a pause, so that the next text is heard.
      paused_ = false;
      if (audio_ != nullptr) audio_->Pause(false);
    }
    if (!empty) {
      const std::string ssml = SpeechMarkupToSsml(GbToUtf8(text), (flags & SPF_IS_XML) != 0);
      jobs_.push_back(Job{ssml, {voice_, rate_, volume_}, format_, file_, generation_});
      ++queued_;
    }
  }
  changed_.notify_all();
  if ((flags & SPF_ASYNC) == 0) return WaitUntilDone(INFINITE);
  return S_OK;
}

HRESULT SpeechVoice::Pause() {
  std::lock_guard<std::mutex> lock(mutex_);
  paused_ = true;
  if (audio_ != nullptr) audio_->Pause(true);
  return S_OK;
}

HRESULT SpeechVoice::Resume() {
  std::lock_guard<std::mutex> lock(mutex_);
  paused_ = false;
  if (audio_ != nullptr) audio_->Pause(false);
  return S_OK;
}

HRESULT SpeechVoice::WaitUntilDone(DWORD ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto idle = [&] { return jobs_.empty() && !busy_; };
  if (ms == INFINITE) {
    changed_.wait(lock, idle);
    return S_OK;
  }
  return changed_.wait_for(lock, std::chrono::milliseconds(ms), idle) ? S_OK : S_FALSE;
}

HRESULT SpeechVoice::GetStatus(SPVOICESTATUS* status) {
  if (status == nullptr) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(mutex_);
  *status = SPVOICESTATUS{};
  status->ulLastStreamQueued = queued_;
  status->ulCurrentStream = spoken_ + (busy_ ? 1 : 0);
  status->dwRunningState = (busy_ || !jobs_.empty()) ? SPRS_IS_SPEAKING : SPRS_DONE;
  return S_OK;
}

HRESULT SpeechVoice::SetVoice(const std::string& id) {
  if (!speech_engine::HasVoice(id)) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(mutex_);
  voice_ = id;
  return S_OK;
}

std::string SpeechVoice::GetVoice() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return voice_;
}

HRESULT SpeechVoice::SetVolume(USHORT volume) {
  if (volume > SPMAX_VOLUME) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(mutex_);
  volume_ = volume;
  return S_OK;
}

USHORT SpeechVoice::GetVolume() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return volume_;
}

HRESULT SpeechVoice::SetRate(LONG rate) {
  if (rate < SPMIN_RATE || rate > SPMAX_RATE) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(mutex_);
  rate_ = rate;
  return S_OK;
}

LONG SpeechVoice::GetRate() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rate_;
}

HRESULT SpeechVoice::SetOutputFormat(const WAVEFORMATEX& format) {
  if (SpeechFormatToId(format) < 0 || format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8) {
    return E_INVALIDARG;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  format_ = format;
  format_.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  format_.cbSize = 0;
  return S_OK;
}

HRESULT SpeechVoice::GetOutputFormat(WAVEFORMATEX* format) const {
  if (format == nullptr) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(mutex_);
  *format = format_;
  return S_OK;
}

HRESULT SpeechVoice::SetOutputWaveFile(const char* path) {
  if (path == nullptr || *path == '\0') return E_INVALIDARG;
  CloseOutputWaveFile();
  WAVEFORMATEX format{};
  GetOutputFormat(&format);
  auto file = std::make_shared<SpeechWaveFile>();
  if (!file->Open(PathToNative(path), format)) return E_FAIL;
  std::lock_guard<std::mutex> lock(mutex_);
  file_ = file;
  return S_OK;
}

HRESULT SpeechVoice::CloseOutputWaveFile() {
  WaitUntilDone(INFINITE);
  std::shared_ptr<SpeechWaveFile> file;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    file.swap(file_);
  }
  if (!file) return S_FALSE;
  return file->Close() ? S_OK : E_FAIL;
}

bool SpeechVoice::Cancelled(std::uint64_t generation) {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopping_ || generation != generation_;
}

void SpeechVoice::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    const Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    SpeakJob(job);
    lock.lock();
    busy_ = false;
    ++spoken_;
    changed_.notify_all();
  }
}

void SpeechVoice::SpeakJob(const Job& job) {
  const auto cancelled = [&] { return Cancelled(job.generation); };
  if (cancelled()) return;
  std::unique_ptr<AudioOut> audio;
  if (!job.file) {
    audio = std::make_unique<AudioOut>(job.format);
    if (!audio->Open()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    audio_ = audio.get();
    if (paused_) audio->Pause(true);
  }
  SpeechPcm pcm(static_cast<unsigned>(speech_engine::SampleRate()), job.format);
  std::vector<std::uint8_t> bytes;
  const auto deliver = [&]() {
    if (job.file) return job.file->Append(bytes.data(), bytes.size());
    return audio->Write(bytes.data(), bytes.size(), cancelled);
  };
  speech_engine::Synthesize(job.ssml, job.settings, [&](const std::int16_t* samples, size_t count) {
    if (cancelled()) return false;
    bytes.clear();
    pcm.Convert(samples, count, bytes);
    return deliver();
  });
  if (!cancelled()) {
    bytes.clear();
    pcm.Flush(bytes);
    deliver();
  }
  if (!audio) return;
  audio->Drain(cancelled);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    audio_ = nullptr;
  }
  audio->Close();
}
