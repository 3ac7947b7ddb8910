// Wave output: blocks of PCM played in order, each returned through WOM_DONE on
// the device's notice thread once it has been played.
#pragma once

#include "platform/media/MmSystem.h"

PLATFORM_API UINT waveOutGetNumDevs();
// uDeviceID is WAVE_MAPPER or an index below waveOutGetNumDevs(); fdwOpen takes
// CALLBACK_NULL or CALLBACK_FUNCTION (a WAVEOUTPROC cast to DWORD_PTR) and WAVE_FORMAT_QUERY.
PLATFORM_API MMRESULT waveOutOpen(LPHWAVEOUT phwo, UINT uDeviceID, LPCWAVEFORMATEX pwfx, DWORD_PTR dwCallback,
                                  DWORD_PTR dwInstance, DWORD fdwOpen);
PLATFORM_API MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh);
PLATFORM_API MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh);
PLATFORM_API MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh);
PLATFORM_API MMRESULT waveOutPause(HWAVEOUT hwo);
PLATFORM_API MMRESULT waveOutRestart(HWAVEOUT hwo);
// Stops at once; every queued block is returned done before the call ends.
PLATFORM_API MMRESULT waveOutReset(HWAVEOUT hwo);
// WAVERR_STILLPLAYING while blocks are queued; WOM_CLOSE is the last notice.
PLATFORM_API MMRESULT waveOutClose(HWAVEOUT hwo);
