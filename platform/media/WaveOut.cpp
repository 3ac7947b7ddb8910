#include "platform/media/WaveOut.h"

#include <cstring>

#include "platform/media/WaveDevice.h"

namespace {

class WaveOutDevice final : public WaveDevice {
 public:
  using WaveDevice::WaveDevice;

  MMRESULT Write(WAVEHDR* header) {
    std::lock_guard<std::mutex> lock(mutex_);
    return QueueLocked(header);
  }

  void SetPaused(bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = paused;
  }

  void Reset() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (!queue_.empty()) ReturnFrontLocked(WOM_DONE);
    }
    WaitDelivered();
  }

 protected:
  void Transfer(std::uint8_t* stream, int length) override {
    const DWORD left = PumpLocked(stream, static_cast<DWORD>(length), !paused_, WOM_DONE,
                                  [](WAVEHDR* header, DWORD at, std::uint8_t* to, DWORD bytes) {
                                    std::memcpy(to, header->lpData + at, bytes);
                                  });
    // What no block fills is silence.
    std::memset(stream + (length - left), format_.wBitsPerSample == 8 ? 0x80 : 0, left);
  }

  void Deliver(UINT msg, DWORD_PTR callback, DWORD_PTR instance, DWORD_PTR param1) override {
    reinterpret_cast<WAVEOUTPROC>(callback)(reinterpret_cast<HWAVEOUT>(static_cast<WaveDevice*>(this)), msg,
                                            instance, param1, 0);
  }

 private:
  bool paused_ = false;
};

WaveOutDevice* Find(HWAVEOUT hwo) {
  return static_cast<WaveOutDevice*>(WaveDevice::FindLive(hwo, false));
}

}  // namespace

UINT waveOutGetNumDevs() {
  return WaveDevice::DeviceCount(false);
}

MMRESULT waveOutOpen(LPHWAVEOUT phwo, UINT uDeviceID, LPCWAVEFORMATEX pwfx, DWORD_PTR dwCallback,
                     DWORD_PTR dwInstance, DWORD fdwOpen) {
  if (MMRESULT r = WaveDevice::CheckFormat(pwfx); r != MMSYSERR_NOERROR) return r;
  if ((fdwOpen & WAVE_FORMAT_QUERY) != 0) return MMSYSERR_NOERROR;
  if (phwo == nullptr) return MMSYSERR_INVALPARAM;
  *phwo = nullptr;
  if (MMRESULT r = WaveDevice::CheckCallback(fdwOpen, dwCallback); r != MMSYSERR_NOERROR) return r;
  auto* device = new WaveOutDevice(false, fdwOpen & CALLBACK_TYPEMASK, dwCallback, dwInstance);
  if (MMRESULT r = device->Open(uDeviceID, *pwfx, WOM_OPEN); r != MMSYSERR_NOERROR) {
    delete device;
    return r;
  }
  *phwo = reinterpret_cast<HWAVEOUT>(static_cast<WaveDevice*>(device));
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
  if (Find(hwo) == nullptr) return MMSYSERR_INVALHANDLE;
  return WaveDevice::Prepare(pwh, cbwh);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
  if (Find(hwo) == nullptr) return MMSYSERR_INVALHANDLE;
  return WaveDevice::Unprepare(pwh, cbwh);
}

MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
  WaveOutDevice* device = Find(hwo);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (pwh == nullptr || cbwh < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  return device->Write(pwh);
}

MMRESULT waveOutPause(HWAVEOUT hwo) {
  WaveOutDevice* device = Find(hwo);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  device->SetPaused(true);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT hwo) {
  WaveOutDevice* device = Find(hwo);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  device->SetPaused(false);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT hwo) {
  WaveOutDevice* device = Find(hwo);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  device->Reset();
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT hwo) {
  WaveOutDevice* device = Find(hwo);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  // Closing from inside the callback would wait on the thread that runs it.
  if (device->OnNoticeThread()) return MMSYSERR_HANDLEBUSY;
  if (device->Busy()) return WAVERR_STILLPLAYING;
  device->Close(WOM_CLOSE);
  delete device;
  return MMSYSERR_NOERROR;
}
