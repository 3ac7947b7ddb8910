// Run-time binding of the libraries the program loads by file name: the effects library, the
// voice adjustment library and the MP3 encoder, plus loaders of further maker libraries that the
// program never calls. Each binds its names in a fixed order into global function pointers; the
// first name missing stops the binding and leaves the later pointers null.
#pragma once

#include <atomic>

#include "audio/RecordEncoder.h"
#include "platform/base/Module.h"
#include "platform/base/Types.h"

struct TelquaApi {
  HMODULE module = nullptr;
  void (*begin)() = nullptr;
  void (*close)() = nullptr;
  void (*init)(int sampleRate, int channels, int show) = nullptr;
  int (*change)(short* pcm, int byteCount) = nullptr;
  void (*setdisp)(char show) = nullptr;
  void (*setecho)(int on) = nullptr;
  void (*setiir)(int on) = nullptr;
  void (*setlevel)() = nullptr;
  void (*datarefresh)() = nullptr;
  FARPROC get = nullptr;  // settings record in and out: never called here
  FARPROC set = nullptr;
  char (*get_dispstatus)() = nullptr;
  void (*set_dispmode)(int mode) = nullptr;
  void (*set_mainwnd)(HWND host) = nullptr;
};

struct BrevixApi {
  HMODULE module = nullptr;
  void (*begin)(COLORREF skinColour) = nullptr;
  void (*close)() = nullptr;
  int (*init)(int sampleRate, int channels, int show) = nullptr;
  int (*change)(short* pcm, int byteCount, BYTE draw) = nullptr;
  void (*setdisp)(BYTE show) = nullptr;
  int (*datarefresh)() = nullptr;
  BYTE (*get_dispstatus)() = nullptr;
  int (*get_ch)() = nullptr;
  int (*get_sample)() = nullptr;
  HWND (*set_mainwnd)(HWND host) = nullptr;
  int (*set_title)(const char* title) = nullptr;
};

struct QuorbelApi {
  HMODULE module = nullptr;
  int (*init_new)(int* samplesPerCall, int* outBufferBytes, int sampleRate, int cbrKbps, int channels,
                  int mpegVersion) = nullptr;
  int (*init_abr)(int* samplesPerCall, int* outBufferBytes, int sampleRate, int cbrKbps, int channels,
                  int mpegVersion, int averageKbps) = nullptr;
  int (*init_vbr)(int* samplesPerCall, int* outBufferBytes, int sampleRate, int cbrKbps, int channels,
                  int mpegVersion, int quality, int minKbps, int maxKbps) = nullptr;
  int (*code)(short* pcm, int samples, unsigned char* out) = nullptr;
  int (*end)(unsigned char* out) = nullptr;  // completes a run: whole frames of the last samples
  int (*vbrheader)(unsigned char* out) = nullptr;

  // The functions an encoder run calls.
  Mp3EncoderPort EncoderPort() const {
    Mp3EncoderPort port;
    port.init_new = init_new;
    port.init_vbr = init_vbr;
    port.init_abr = init_abr;
    port.code = code;
    port.end = end;
    return port;
  }
};

// The maker's further libraries: bound, never called.
struct UncalledApi {
  HMODULE module = nullptr;
  FARPROC procs[7] = {};
};

extern TelquaApi g_Telqua;
extern BrevixApi g_Brevix;
extern QuorbelApi g_Quorbel;
extern UncalledApi g_Vemomp3gc, g_VemoAacEncode, g_VemoAacDecode, g_VemoAmrEncode, g_VemoAmrDecode,
    g_VemoPlay;

// The library windows' flags that loading resets.
extern std::atomic<BYTE> g_bOutputEffectsOn;
extern std::atomic<BYTE> g_bVoiceAdjustShown;

// 0 bound; -1 the library did not load; -2 a name is missing. Each failure is told to the user
// in a message box first.
int LoadEffectsLibrary();
int LoadVoiceAdjustLibrary();
int LoadEncoderLibrary();
// Start-up's order: effects, voice adjustment, encoder; stops at the first failure.
int LoadRunTimeLibraries();

int LoadVemomp3gcLibrary();
int LoadAacEncodeLibrary();
int LoadAacDecodeLibrary();
int LoadAmrEncodeLibrary();
int LoadAmrDecodeLibrary();
// -1 not loaded; -2, -3, -4 for its first, second and third name missing.
int LoadVemoPlayLibrary();

// FreeLibrary's result; the handle becomes null. The program never unloads.
BOOL FreeEffectsLibrary();
BOOL FreeVoiceAdjustLibrary();
BOOL FreeEncoderLibrary();
BOOL FreeVemomp3gcLibrary();
BOOL FreeAacEncodeLibrary();
BOOL FreeAacDecodeLibrary();
BOOL FreeAmrEncodeLibrary();
BOOL FreeAmrDecodeLibrary();
BOOL FreeVemoPlayLibrary();
