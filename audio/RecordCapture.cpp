#include "audio/RecordCapture.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Trace.h"

int RecordCapture::CaptureBlockBytes(int sampleRate, int channels) {
  const std::int64_t fifth = static_cast<std::int64_t>(sampleRate) * channels / 5;
  const std::int64_t bytes = fifth / 512 * 512;
  if (bytes < 1024) return 1024;
  if (bytes > 8192) return 4096;
  return static_cast<int>(bytes);
}

int RecordCapture::Start(int sampleRate, int channels, int bits, Handler handler) {
  Stop();
  blockBytes_ = CaptureBlockBytes(sampleRate, channels);
  try {
    headers_.assign(kQueuedBuffers, WAVEHDR{});
    buffers_.assign(kQueuedBuffers, std::vector<std::uint8_t>(static_cast<std::size_t>(blockBytes_)));
  } catch (const std::bad_alloc&) {
    FreeBuffers();
    return -1;
  }
  handler_ = std::move(handler);

  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(channels);
  format.nSamplesPerSec = static_cast<DWORD>(sampleRate);
  format.wBitsPerSample = static_cast<WORD>(bits);
  format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requeue_ = true;
    ending_ = false;
  }
  HWAVEIN device = nullptr;
  if (waveInOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&WaveInProc),
                 reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
    ORV_TRACE_ERROR("recorder", "the wave input device did not open for %d Hz, %d channels", sampleRate, channels);
    FreeBuffers();
    return -2;
  }
  worker_ = std::thread([this] { RunWorker(); });
  device_ = device;
  bool queued = true;
  for (int i = 0; i < kQueuedBuffers; ++i) {
    WAVEHDR& header = headers_[static_cast<std::size_t>(i)];
    header.lpData = reinterpret_cast<LPSTR>(buffers_[static_cast<std::size_t>(i)].data());
    header.dwBufferLength = static_cast<DWORD>(blockBytes_);
    queued = queued && waveInPrepareHeader(device_, &header, sizeof header) == MMSYSERR_NOERROR &&
             waveInAddBuffer(device_, &header, sizeof header) == MMSYSERR_NOERROR;
  }
  if (!queued || waveInStart(device_) != MMSYSERR_NOERROR) {
    ORV_TRACE_ERROR("recorder", "the wave input device did not start");
    Stop();
    return -2;
  }
  return 0;
}

void CALLBACK RecordCapture::WaveInProc(HWAVEIN device, UINT msg, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
  if (msg != WIM_DATA) return;
  reinterpret_cast<RecordCapture*>(instance)->OnFilled(device, reinterpret_cast<WAVEHDR*>(param1));
}

// On the device's notice thread: copy out, queue the buffer again at once, wake the worker.
void RecordCapture::OnFilled(HWAVEIN device, WAVEHDR* header) {
  const int bytes = static_cast<int>(std::min<DWORD>(header->dwBytesRecorded, header->dwBufferLength));
  bool requeue = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requeue = requeue_;
    if (bytes > 0) {
      std::vector<std::uint8_t> block;
      if (!spare_.empty()) {
        block = std::move(spare_.back());
        spare_.pop_back();
      }
      block.assign(header->lpData, header->lpData + bytes);
      filled_.push_back(std::move(block));
    }
  }
  if (requeue) waveInAddBuffer(device, header, sizeof *header);
  if (bytes > 0) ready_.notify_one();
}

void RecordCapture::RunWorker() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ready_.wait(lock, [&] { return !filled_.empty() || ending_; });
    if (filled_.empty()) return;
    std::vector<std::uint8_t> block = std::move(filled_.front());
    filled_.pop_front();
    lock.unlock();
    if (handler_) handler_(block.data(), static_cast<int>(block.size()));
    lock.lock();
    spare_.push_back(std::move(block));
  }
}

void RecordCapture::Stop() {
  if (device_ != nullptr) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requeue_ = false;
    }
    // Stop returns the part-filled buffer with what it holds; reset returns the empty ones.
    waveInStop(device_);
    waveInReset(device_);
    for (WAVEHDR& header : headers_) waveInUnprepareHeader(device_, &header, sizeof header);
    waveInClose(device_);
    device_ = nullptr;
  }
  if (worker_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
    }
    ready_.notify_all();
    worker_.join();
  }
  FreeBuffers();
}

void RecordCapture::FreeBuffers() {
  headers_.clear();
  buffers_.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  filled_.clear();
  spare_.clear();
}
