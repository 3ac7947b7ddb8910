#include "platform/media/Mixer.h"

// No mixer device is offered: a handle can never be opened, so every call on one is invalid.

UINT mixerGetNumDevs() {
  return 0;
}

MMRESULT mixerGetID(HMIXEROBJ hmxobj, UINT* puMxId, DWORD fdwId) {
  static_cast<void>(hmxobj);
  static_cast<void>(fdwId);
  if (puMxId == nullptr) return MMSYSERR_INVALPARAM;
  *puMxId = static_cast<UINT>(-1);
  return MMSYSERR_NODRIVER;
}

MMRESULT mixerOpen(LPHMIXER phmx, UINT uMxId, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen) {
  static_cast<void>(uMxId);
  static_cast<void>(dwCallback);
  static_cast<void>(dwInstance);
  static_cast<void>(fdwOpen);
  if (phmx != nullptr) *phmx = nullptr;
  return MMSYSERR_BADDEVICEID;
}

MMRESULT mixerClose(HMIXER hmx) {
  static_cast<void>(hmx);
  return MMSYSERR_INVALHANDLE;
}

MMRESULT mixerGetLineInfoA(HMIXEROBJ hmxobj, LPMIXERLINEA pmxl, DWORD fdwInfo) {
  static_cast<void>(hmxobj);
  static_cast<void>(pmxl);
  static_cast<void>(fdwInfo);
  return MMSYSERR_INVALHANDLE;
}

MMRESULT mixerGetLineControlsA(HMIXEROBJ hmxobj, LPMIXERLINECONTROLSA pmxlc, DWORD fdwControls) {
  static_cast<void>(hmxobj);
  static_cast<void>(pmxlc);
  static_cast<void>(fdwControls);
  return MMSYSERR_INVALHANDLE;
}

MMRESULT mixerGetControlDetailsA(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails) {
  static_cast<void>(hmxobj);
  static_cast<void>(pmxcd);
  static_cast<void>(fdwDetails);
  return MMSYSERR_INVALHANDLE;
}

MMRESULT mixerSetControlDetails(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails) {
  static_cast<void>(hmxobj);
  static_cast<void>(pmxcd);
  static_cast<void>(fdwDetails);
  return MMSYSERR_INVALHANDLE;
}
