// Loads the effects library from the program folder and resolves its exports.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "telqua/engine/FxSettingsRecord.h"

// Holds the dlopen handle and one pointer per export, each null until Load binds it. The tests
// reach the library only through these pointers.
struct TelquaLibrary {
  void* handle = nullptr;
  void (*begin)() = nullptr;
  void (*close)() = nullptr;
  int (*change)(short*, int) = nullptr;
  void (*init)(int, int, int) = nullptr;
  void (*setiir)(int) = nullptr;
  void (*setecho)(int) = nullptr;
  void (*setlevel)() = nullptr;
  void (*setdisp)(char) = nullptr;
  void (*datarefresh)() = nullptr;
  void (*get)(FxSettingsRecord*) = nullptr;
  // The record is passed by value, matching the export's signature as declared here.
  void (*set)(FxSettingsRecord) = nullptr;
  char (*get_dispstatus)() = nullptr;
  void (*set_dispmode)(int) = nullptr;
  void (*set_mainwnd)(void*) = nullptr;
  void (*set_wintran)(int) = nullptr;
  int (*get_wintran)() = nullptr;

  // ASSERT_NE returns from Bind only. Load therefore keeps binding the remaining names, and each
  // missing one is reported.
  template <typename F>
  void Bind(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    ASSERT_NE(f, nullptr) << name;
  }

  void Load() { Load(std::string(ORV_BIN_DIR) + "/libTelqua.so"); }
  void Load(const std::string& path) {
    // RTLD_NOW resolves the library's symbols at load time, so an unresolved one fails here rather
    // than at a later call. RTLD_LOCAL keeps its symbols out of later global lookups.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // On failure Load returns before binding, leaving every pointer null.
    ASSERT_NE(handle, nullptr) << dlerror();
    Bind(begin, "vemomix_begin");
    Bind(close, "vemomix_close");
    Bind(change, "vemomix_change");
    Bind(init, "vemomix_init");
    Bind(setiir, "vemomix_setiir");
    Bind(setecho, "vemomix_setecho");
    Bind(setlevel, "vemomix_setlevel");
    Bind(setdisp, "vemomix_setdisp");
    Bind(datarefresh, "vemomix_datarefresh");
    Bind(get, "vemomix_get");
    Bind(set, "vemomix_set");
    Bind(get_dispstatus, "vemomix_get_dispstatus");
    Bind(set_dispmode, "vemomix_set_dispmode");
    Bind(set_mainwnd, "vemomix_set_mainwnd");
    Bind(set_wintran, "vemomix_set_wintran");
    Bind(get_wintran, "vemomix_get_wintran");
  }
};

// Signals for the effect tests.
inline std::vector<short> Sine(int frames, int channels, double hz, double rate, double amplitude) {
  // Interleaved output holding the same value on every channel of a frame.
  std::vector<short> out(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    // Rounded with lround before narrowing. For example, amplitude 30000 with hz at a quarter of
    // rate gives 0, 30000, 0, -30000.
    const short v = static_cast<short>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
    for (int c = 0; c < channels; ++c) out[static_cast<size_t>(i) * channels + c] = v;
  }
  return out;
}

// Largest absolute sample of channel ch over frames from up to, but not including, to, in
// interleaved data. An empty range gives 0.
inline double PeakOver(const std::vector<short>& s, size_t from, size_t to, int channels = 1, int ch = 0) {
  double peak = 0;
  for (size_t i = from; i < to; ++i)
    peak = std::max(peak, std::fabs(static_cast<double>(s[i * channels + ch])));
  return peak;
}
