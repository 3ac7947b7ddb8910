#include "platform/media/WaveDevice.h"

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace {

// SDL keeps per-thread data for every thread that calls it and frees it only for its own
// threads, so the players' short-lived threads would each leave some behind. Every SDL
// call of the layer runs on this one thread, which lives until the process exits: it ends
// in an exit handler, so that no thread of the layer still runs when the leak check stops
// the world. A job that comes after that runs on its caller's thread.
struct Control {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::function<void()>> jobs;
  bool ending = false;
  std::thread thread;
};

Control* TheControl() {
  static Control* control = [] {
    auto* c = new Control;
    c->thread = std::thread([c] {
      for (;;) {
        std::function<void()> next;
        {
          std::unique_lock<std::mutex> lock(c->mutex);
          c->ready.wait(lock, [&] { return !c->jobs.empty() || c->ending; });
          if (c->jobs.empty()) break;
          next = std::move(c->jobs.front());
          c->jobs.pop_front();
        }
        next();
      }
      // What SDL kept for this thread, which it did not start.
      SDL_TLSCleanup();
    });
    std::atexit([] {
      Control* ended = TheControl();
      {
        std::lock_guard<std::mutex> lock(ended->mutex);
        ended->ending = true;
      }
      ended->ready.notify_one();
      // A job that exits the process cannot wait for its own thread.
      if (ended->thread.get_id() == std::this_thread::get_id()) {
        ended->thread.detach();
      } else {
        ended->thread.join();
      }
    });
    return c;
  }();
  return control;
}

void OnControlThread(const std::function<void()>& job) {
  Control* control = TheControl();
  std::mutex doneMutex;
  std::condition_variable doneSignal;
  bool done = false;
  {
    std::unique_lock<std::mutex> lock(control->mutex);
    if (control->ending) {
      lock.unlock();
      job();
      return;
    }
    control->jobs.push_back([&] {
      job();
      // Signalled under the lock, so the caller cannot leave before this job lets go of it.
      std::lock_guard<std::mutex> doneLock(doneMutex);
      done = true;
      doneSignal.notify_one();
    });
  }
  control->ready.notify_one();
  std::unique_lock<std::mutex> lock(doneMutex);
  doneSignal.wait(lock, [&] { return done; });
}

bool StartAudioSystem() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] { OnControlThread([] { started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }); });
  return started;
}

std::mutex& LiveMutex() {
  static std::mutex m;
  return m;
}
// Live handles and whether each is a capture device.
std::unordered_map<const void*, bool>& LiveHandles() {
  static std::unordered_map<const void*, bool> handles;
  return handles;
}

// About 10 ms per device period, so that notices follow the sound closely.
Uint16 PeriodSamples(DWORD rate) {
  Uint16 samples = 256;
  while (samples < 4096 && samples < rate / 100) samples = static_cast<Uint16>(samples * 2);
  return samples;
}

}  // namespace

WaveDevice::WaveDevice(bool capture, DWORD callbackType, DWORD_PTR callback, DWORD_PTR instance)
    : capture_(capture), callbackType_(callbackType), callback_(callback), instance_(instance) {}

WaveDevice::~WaveDevice() {
  if (noticeThread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    noticeReady_.notify_all();
    noticeThread_.join();
  }
}

MMRESULT WaveDevice::CheckFormat(const WAVEFORMATEX* format) {
  if (format == nullptr) return MMSYSERR_INVALPARAM;
  const WAVEFORMATEX& f = *format;
  if (f.wFormatTag != WAVE_FORMAT_PCM) return WAVERR_BADFORMAT;
  if (f.nChannels < 1 || f.nChannels > 2) return WAVERR_BADFORMAT;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return WAVERR_BADFORMAT;
  if (f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 192000) return WAVERR_BADFORMAT;
  if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return WAVERR_BADFORMAT;
  return MMSYSERR_NOERROR;
}

MMRESULT WaveDevice::CheckCallback(DWORD flags, DWORD_PTR callback) {
  switch (flags & CALLBACK_TYPEMASK) {
    case CALLBACK_NULL:
      return MMSYSERR_NOERROR;
    case CALLBACK_FUNCTION:
      return callback != 0 ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
}

UINT WaveDevice::DeviceCount(bool capture) {
  if (!StartAudioSystem()) return 0;
  int count = 0;
  OnControlThread([&] { count = SDL_GetNumAudioDevices(capture ? 1 : 0); });
  // -1: the driver cannot list its devices but offers a default one.
  if (count < 0) return 1;
  return static_cast<UINT>(count);
}

MMRESULT WaveDevice::Open(UINT deviceId, const WAVEFORMATEX& format, UINT openMsg) {
  if (!StartAudioSystem()) return MMSYSERR_NODRIVER;
  const UINT count = DeviceCount(capture_);
  if (count == 0) return MMSYSERR_NODRIVER;
  if (deviceId != WAVE_MAPPER && deviceId >= count) return MMSYSERR_BADDEVICEID;
  format_ = format;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(format.nSamplesPerSec);
  want.format = format.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = static_cast<Uint8>(format.nChannels);
  want.samples = PeriodSamples(format.nSamplesPerSec);
  want.callback = &WaveDevice::SdlCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  OnControlThread([&] {
    const char* name = nullptr;
    if (deviceId != WAVE_MAPPER) name = SDL_GetAudioDeviceName(static_cast<int>(deviceId), capture_ ? 1 : 0);
    sdlDevice_ = SDL_OpenAudioDevice(name, capture_ ? 1 : 0, &want, &have, 0);
  });
  if (sdlDevice_ == 0) return MMSYSERR_NODRIVER;

  noticeThread_ = std::thread([this] { RunNotices(); });
  noticeThreadId_ = noticeThread_.get_id();
  {
    std::lock_guard<std::mutex> lock(LiveMutex());
    LiveHandles()[this] = capture_;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    PostLocked(openMsg, nullptr);
  }
  OnControlThread([&] { SDL_PauseAudioDevice(sdlDevice_, 0); });
  return MMSYSERR_NOERROR;
}

void WaveDevice::Close(UINT closeMsg) {
  // SDL holds its device lock around our callback: never call it with mutex_ held.
  if (sdlDevice_ != 0) OnControlThread([&] { SDL_CloseAudioDevice(sdlDevice_); });
  sdlDevice_ = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    PostLocked(closeMsg, nullptr);
    stopping_ = true;
  }
  noticeReady_.notify_all();
  if (noticeThread_.joinable()) noticeThread_.join();
  // The handle stays known until the close notice is delivered: its callback may still
  // unprepare the device's headers.
  std::lock_guard<std::mutex> lock(LiveMutex());
  LiveHandles().erase(this);
}

WaveDevice* WaveDevice::FindLive(const void* handle, bool capture) {
  std::lock_guard<std::mutex> lock(LiveMutex());
  auto it = LiveHandles().find(handle);
  if (it == LiveHandles().end() || it->second != capture) return nullptr;
  return static_cast<WaveDevice*>(const_cast<void*>(handle));
}

void WaveDevice::WaitDelivered() {
  if (OnNoticeThread()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  const std::uint64_t target = posted_;
  noticeDone_.wait(lock, [&] { return delivered_ >= target; });
}

MMRESULT WaveDevice::Prepare(WAVEHDR* header, UINT size) {
  if (header == nullptr || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  if (header->lpData == nullptr && header->dwBufferLength > 0) return MMSYSERR_INVALPARAM;
  if ((header->dwFlags & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WaveDevice::Unprepare(WAVEHDR* header, UINT size) {
  if (header == nullptr || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  if ((header->dwFlags & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

void WaveDevice::PostLocked(UINT msg, WAVEHDR* header) {
  notices_.push_back({msg, header});
  ++posted_;
  noticeReady_.notify_one();
}

MMRESULT WaveDevice::QueueLocked(WAVEHDR* header) {
  if ((header->dwFlags & WHDR_PREPARED) == 0) return WAVERR_UNPREPARED;
  if ((header->dwFlags & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  queue_.push_back(header);
  return MMSYSERR_NOERROR;
}

void WaveDevice::ReturnFrontLocked(UINT msg) {
  PostLocked(msg, queue_.front());
  queue_.pop_front();
  frontDone_ = 0;
}

void WaveDevice::SdlCallback(void* self, std::uint8_t* stream, int length) {
  auto* device = static_cast<WaveDevice*>(self);
  std::lock_guard<std::mutex> lock(device->mutex_);
  device->Transfer(stream, length);
}

void WaveDevice::RunNotices() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    noticeReady_.wait(lock, [&] { return !notices_.empty() || stopping_; });
    if (notices_.empty()) return;
    const Notice notice = notices_.front();
    notices_.pop_front();
    if (notice.header != nullptr) {
      notice.header->dwFlags = (notice.header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    }
    lock.unlock();
    if (callbackType_ == CALLBACK_FUNCTION) {
      Deliver(notice.msg, callback_, instance_, reinterpret_cast<DWORD_PTR>(notice.header));
    }
    lock.lock();
    ++delivered_;
    noticeDone_.notify_all();
  }
}
