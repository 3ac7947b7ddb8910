#include "platform/media/WaveIn.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/media/WaveDevice.h"

namespace {

class WaveInDevice final : public WaveDevice {
 public:
  using WaveDevice::WaveDevice;

  MMRESULT Add(WAVEHDR* header) {
    std::lock_guard<std::mutex> lock(mutex_);
    const MMRESULT result = QueueLocked(header);
    if (result != MMSYSERR_NOERROR) return result;
    header->dwBytesRecorded = 0;
    DrainHeldLocked();
    return result;
  }

  void SetRecording(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    // What came before the stop belongs to the recording, as far as the queued buffers hold it.
    if (!on) DrainHeldLocked();
    held_.clear();
    recording_ = on;
    if (!on && !queue_.empty() && frontDone_ > 0) ReturnFrontLocked(WIM_DATA);
  }

  void Reset() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      recording_ = false;
      held_.clear();
      while (!queue_.empty()) ReturnFrontLocked(WIM_DATA);
    }
    WaitDelivered();
  }

 protected:
  void Transfer(std::uint8_t* stream, int length) override {
    DrainHeldLocked();
    DWORD left = static_cast<DWORD>(length);
    if (held_.empty()) left = PumpIntoQueueLocked(stream, left);
    HoldLocked(stream + (static_cast<DWORD>(length) - left), left);
  }

  void Deliver(UINT msg, DWORD_PTR callback, DWORD_PTR instance, DWORD_PTR param1) override {
    reinterpret_cast<WAVEINPROC>(callback)(reinterpret_cast<HWAVEIN>(static_cast<WaveDevice*>(this)), msg,
                                           instance, param1, 0);
  }

 private:
  // The card does not wait while every buffer is out with the caller (its notice thread held up
  // by a busy machine): what it gives meanwhile waits here, up to a bound, for the next buffer.
  static constexpr DWORD kHeldSeconds = 10;

  DWORD PumpIntoQueueLocked(std::uint8_t* from, DWORD bytes) {
    return PumpLocked(from, bytes, recording_, WIM_DATA,
                      [](WAVEHDR* header, DWORD at, const std::uint8_t* piece, DWORD n) {
                        std::memcpy(header->lpData + at, piece, n);
                        header->dwBytesRecorded = at + n;
                      });
  }

  void DrainHeldLocked() {
    if (held_.empty()) return;
    const DWORD left = PumpIntoQueueLocked(held_.data(), static_cast<DWORD>(held_.size()));
    held_.erase(held_.begin(), held_.end() - left);
  }

  void HoldLocked(const std::uint8_t* from, DWORD bytes) {
    if (!recording_ || bytes == 0) return;
    const std::size_t most = static_cast<std::size_t>(format_.nAvgBytesPerSec) * kHeldSeconds;
    const std::size_t take = std::min<std::size_t>(bytes, most - std::min(most, held_.size()));
    held_.insert(held_.end(), from, from + take);
  }

  bool recording_ = false;
  std::vector<std::uint8_t> held_;
};

WaveInDevice* Find(HWAVEIN hwi) {
  return static_cast<WaveInDevice*>(WaveDevice::FindLive(hwi, true));
}

}  // namespace

UINT waveInGetNumDevs() {
  return WaveDevice::DeviceCount(true);
}

MMRESULT waveInOpen(LPHWAVEIN phwi, UINT uDeviceID, LPCWAVEFORMATEX pwfx, DWORD_PTR dwCallback,
                    DWORD_PTR dwInstance, DWORD fdwOpen) {
  if (MMRESULT r = WaveDevice::CheckFormat(pwfx); r != MMSYSERR_NOERROR) return r;
  if ((fdwOpen & WAVE_FORMAT_QUERY) != 0) return MMSYSERR_NOERROR;
  if (phwi == nullptr) return MMSYSERR_INVALPARAM;
  *phwi = nullptr;
  if (MMRESULT r = WaveDevice::CheckCallback(fdwOpen, dwCallback); r != MMSYSERR_NOERROR) return r;
  auto* device = new WaveInDevice(true, fdwOpen & CALLBACK_TYPEMASK, dwCallback, dwInstance);
  if (MMRESULT r = device->Open(uDeviceID, *pwfx, WIM_OPEN); r != MMSYSERR_NOERROR) {
    delete device;
    return r;
  }
  *phwi = reinterpret_cast<HWAVEIN>(static_cast<WaveDevice*>(device));
  return MMSYSERR_NOERROR;
}

MMRESULT waveInPrepareHeader(HWAVEIN hwi, LPWAVEHDR pwh, UINT cbwh) {
  if (Find(hwi) == nullptr) return MMSYSERR_INVALHANDLE;
  return WaveDevice::Prepare(pwh, cbwh);
}

MMRESULT waveInUnprepareHeader(HWAVEIN hwi, LPWAVEHDR pwh, UINT cbwh) {
  if (Find(hwi) == nullptr) return MMSYSERR_INVALHANDLE;
  return WaveDevice::Unprepare(pwh, cbwh);
}

MMRESULT waveInAddBuffer(HWAVEIN hwi, LPWAVEHDR pwh, UINT cbwh) {
  WaveInDevice* device = Find(hwi);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (pwh == nullptr || cbwh < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  return device->Add(pwh);
}

MMRESULT waveInStart(HWAVEIN hwi) {
  WaveInDevice* device = Find(hwi);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  device->SetRecording(true);
  return MMSYSERR_NOERROR;
}

MMRESULT waveInStop(HWAVEIN hwi) {
  WaveInDevice* device = Find(hwi);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  device->SetRecording(false);
  return MMSYSERR_NOERROR;
}

MMRESULT waveInReset(HWAVEIN hwi) {
  WaveInDevice* device = Find(hwi);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  device->Reset();
  return MMSYSERR_NOERROR;
}

MMRESULT waveInClose(HWAVEIN hwi) {
  WaveInDevice* device = Find(hwi);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (device->OnNoticeThread()) return MMSYSERR_HANDLEBUSY;
  if (device->Busy()) return WAVERR_STILLPLAYING;
  device->Close(WIM_CLOSE);
  delete device;
  return MMSYSERR_NOERROR;
}
