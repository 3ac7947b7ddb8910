// Controls the recording input of the sound card through the mixer: binds one source line of the
// recording destination, makes it the active input, and reads and sets its volume.
#pragma once

#include "platform/base/Types.h"
#include "platform/media/Media.h"

struct RecordSourceEntry {
  char name[256];
  int sourceIndex;
  int channels;
};

constexpr int kMaxRecordSources = 255;
extern RecordSourceEntry g_aRecordSources[kMaxRecordSources];
extern int g_nRecordSourceCount;

// A recording source's display name for the mixer's line name.
void RecordSourceDisplayName(const char* mixerName, char* out, size_t size);
// Fills g_aRecordSources (at most 255 entries); false when run is false or the mixer fails.
bool ListRecordSources(bool run);
void InitCaptureFormat(WAVEFORMATEX* format);

class CInputVolumeControl {
 public:
  using ChangeCallback = void (*)(DWORD value, DWORD value2, int user);

  explicit CInputVolumeControl(int sourceIndex);
  virtual ~CInputVolumeControl();
  CInputVolumeControl(const CInputVolumeControl&) = delete;
  CInputVolumeControl& operator=(const CInputVolumeControl&) = delete;

  virtual bool HasVolumeControl();
  virtual void EnableLine();
  virtual bool IsAvailable();
  virtual DWORD GetVolumeSteps();
  virtual DWORD GetMinVolume();
  virtual DWORD GetMaxVolume();
  virtual DWORD GetVolume();
  virtual void SetVolume(DWORD value);
  virtual void SetChangeCallback(ChangeCallback callback, int user);

  bool GetMicrophoneSource(int* source);
  void OnControlChange(DWORD controlId);

 private:
  bool OpenMixer();
  void CloseMixer();
  bool InitSourceLine(int sourceIndex);
  bool GetRecordingDestination(MIXERLINE* line);

  bool m_bMixerOpen = false;
  bool m_bLineBound = false;
  bool m_bHasVolume = false;
  UINT m_uMixerId = 0;
  HMIXER m_hMixer = nullptr;
  DWORD m_dwLineId = 0;
  DWORD m_dwVolumeControlId = 0;
  int m_nChannels = 0;
  int m_nSourceIndex = 0;
  int m_nMicrophoneSource = -1;
  HWND m_hNotifyWnd = nullptr;
  DWORD m_dwMinimum = 0xFFFFFFFFu;
  DWORD m_dwMaximum = 0xFFFFFFFFu;
  DWORD m_dwSteps = 0;
  ChangeCallback m_pfnCallback = nullptr;
  int m_nCallbackUser = 0;
};

extern CInputVolumeControl* g_pInputVolumeControl;
