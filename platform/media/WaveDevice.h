// Shared core of the wave output and input devices: the SDL device, the caller's blocks in
// order, the queue of notices and the thread that delivers them to the caller's callback.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/media/MmSystem.h"

class WaveDevice {
 public:
  WaveDevice(bool capture, DWORD callbackType, DWORD_PTR callback, DWORD_PTR instance);
  virtual ~WaveDevice();
  WaveDevice(const WaveDevice&) = delete;
  WaveDevice& operator=(const WaveDevice&) = delete;

  // Checks what the device layer can play or record; WAVERR_BADFORMAT otherwise.
  static MMRESULT CheckFormat(const WAVEFORMATEX* format);
  static MMRESULT CheckCallback(DWORD flags, DWORD_PTR callback);
  // Number of devices of the kind; 0 when the audio system cannot start.
  static UINT DeviceCount(bool capture);

  // Opens the SDL device and starts the notice thread; the device runs at once.
  MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format, UINT openMsg);
  // Stops the SDL device, delivers closeMsg last and ends the notice thread.
  void Close(UINT closeMsg);

  // Handle bookkeeping: a handle is live from Open until Close.
  static WaveDevice* FindLive(const void* handle, bool capture);

  bool OnNoticeThread() const { return std::this_thread::get_id() == noticeThreadId_; }
  // Waits until every notice posted so far has reached the callback.
  void WaitDelivered();
  // Blocks are queued.
  bool Busy() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !queue_.empty();
  }

  static MMRESULT Prepare(WAVEHDR* header, UINT size);
  static MMRESULT Unprepare(WAVEHDR* header, UINT size);

 protected:
  // Called on SDL's audio thread with mutex_ held.
  virtual void Transfer(std::uint8_t* stream, int length) = 0;
  // Calls the user's callback with the device's own handle type.
  virtual void Deliver(UINT msg, DWORD_PTR callback, DWORD_PTR instance, DWORD_PTR param1) = 0;
  // Queues a notice; the header (if any) turns done right before delivery. mutex_ held.
  void PostLocked(UINT msg, WAVEHDR* header);

  // Queues a prepared block that is not queued yet. mutex_ held.
  MMRESULT QueueLocked(WAVEHDR* header);
  // Moves bytes between the stream and the queued blocks, front first, while `run` holds:
  // copy(header, offset, stream, bytes) moves one piece, and each block done goes back with
  // doneMsg. Returns the bytes of the stream left over. mutex_ held.
  template <class Copy>
  DWORD PumpLocked(std::uint8_t* stream, DWORD length, bool run, UINT doneMsg, Copy copy) {
    while (run && length > 0 && !queue_.empty()) {
      WAVEHDR* header = queue_.front();
      const DWORD take = std::min(length, header->dwBufferLength - frontDone_);
      copy(header, frontDone_, stream, take);
      stream += take;
      length -= take;
      frontDone_ += take;
      if (frontDone_ >= header->dwBufferLength) ReturnFrontLocked(doneMsg);
    }
    return length;
  }
  // Gives the front block back with msg; the next block starts from its beginning. mutex_ held.
  void ReturnFrontLocked(UINT msg);

  std::mutex mutex_;
  WAVEFORMATEX format_{};
  std::deque<WAVEHDR*> queue_;
  DWORD frontDone_ = 0;  // bytes of the front block already moved

 private:
  struct Notice {
    UINT msg;
    WAVEHDR* header;
  };
  static void SdlCallback(void* self, std::uint8_t* stream, int length);
  void RunNotices();

  bool capture_;
  DWORD callbackType_;
  DWORD_PTR callback_;
  DWORD_PTR instance_;
  std::uint32_t sdlDevice_ = 0;
  std::deque<Notice> notices_;
  std::condition_variable noticeReady_;
  std::condition_variable noticeDone_;
  std::uint64_t posted_ = 0;
  std::uint64_t delivered_ = 0;
  bool stopping_ = false;
  std::thread noticeThread_;
  std::thread::id noticeThreadId_;
};
