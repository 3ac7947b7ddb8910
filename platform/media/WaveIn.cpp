#include "platform/media/WaveIn.h"

#include <cstring>

#include "platform/media/WaveDevice.h"

namespace {

class WaveInDevice final : public WaveDevice {
 public:
  using WaveDevice::WaveDevice;

  MMRESULT Add(WAVEHDR* header) {
    std::lock_guard<std::mutex> lock(mutex_);
    const MMRESULT result = QueueLocked(header);
    if (result == MMSYSERR_NOERROR) header->dwBytesRecorded = 0;
    return result;
  }

  void SetRecording(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    recording_ = on;
    if (!on && !queue_.empty() && frontDone_ > 0) ReturnFrontLocked(WIM_DATA);
  }

  void Reset() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      recording_ = false;
      while (!queue_.empty()) ReturnFrontLocked(WIM_DATA);
    }
    WaitDelivered();
  }

 protected:
  void Transfer(std::uint8_t* stream, int length) override {
    PumpLocked(stream, static_cast<DWORD>(length), recording_, WIM_DATA,
               [](WAVEHDR* header, DWORD at, const std::uint8_t* from, DWORD bytes) {
                 std::memcpy(header->lpData + at, from, bytes);
                 header->dwBytesRecorded = at + bytes;
               });
  }

  void Deliver(UINT msg, DWORD_PTR callback, DWORD_PTR instance, DWORD_PTR param1) override {
    reinterpret_cast<WAVEINPROC>(callback)(reinterpret_cast<HWAVEIN>(static_cast<WaveDevice*>(this)), msg,
                                           instance, param1, 0);
  }

 private:
  bool recording_ = false;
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
