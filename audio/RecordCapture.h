// Captures 16-bit PCM from the wave input device. Several buffers stay queued at the device, so
// nothing is lost while one is being handed over; the device's callback only copies a filled
// buffer out and queues it again, and a worker thread hands each block, in order, to the handler.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/Media.h"

class RecordCapture {
 public:
  static constexpr int kQueuedBuffers = 4;
  // Runs on the worker thread, once per captured block, in capture order.
  using Handler = std::function<void(std::uint8_t* block, int bytes)>;

  // The size of each capture buffer: a fifth of a second rounded down to 512 bytes, at least 1024;
  // beyond 8192 bytes a buffer takes 4096.
  static int CaptureBlockBytes(int sampleRate, int channels);

  RecordCapture() = default;
  ~RecordCapture() { Stop(); }
  RecordCapture(const RecordCapture&) = delete;
  RecordCapture& operator=(const RecordCapture&) = delete;

  // 0 recording; -1 the buffers could not be allocated; -2 the device did not open or start.
  int Start(int sampleRate, int channels, int bits, Handler handler);
  // Stops the device and returns once every block it captured has reached the handler.
  void Stop();
  bool Running() const { return device_ != nullptr; }

 private:
  static void CALLBACK WaveInProc(HWAVEIN device, UINT msg, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
  void OnFilled(HWAVEIN device, WAVEHDR* header);
  void RunWorker();
  void FreeBuffers();

  HWAVEIN device_ = nullptr;
  int blockBytes_ = 0;
  std::vector<WAVEHDR> headers_;
  std::vector<std::vector<std::uint8_t>> buffers_;
  Handler handler_;

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::vector<std::uint8_t>> filled_;
  std::vector<std::vector<std::uint8_t>> spare_;
  bool requeue_ = false;
  bool ending_ = false;
  std::thread worker_;
};
