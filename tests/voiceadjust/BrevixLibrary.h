// Loads the voice library and resolves its exports.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "tests/voiceadjust/VoiceSignals.h"

// Each pointer stays null until Load binds it; handle is non-null only after a successful dlopen.
struct BrevixLibrary {
  void* handle = nullptr;
  void (*begin)(std::uint32_t) = nullptr;
  void (*close)() = nullptr;
  int (*change)(short*, int, unsigned char) = nullptr;
  int (*init)(int, int, int) = nullptr;
  unsigned char (*setiir)(unsigned char) = nullptr;
  void (*setdisp)(unsigned char) = nullptr;
  int (*datarefresh)() = nullptr;
  unsigned char (*get_dispstatus)() = nullptr;
  int (*get_sample)() = nullptr;
  HWND (*set_mainwnd)(HWND) = nullptr;
  int (*get_ch)() = nullptr;
  int (*set_title)(const char*) = nullptr;

  // ASSERT_NE returns only from Bind, so Load still tries every later name after one is missing.
  template <typename F>
  void Bind(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    ASSERT_NE(f, nullptr) << name;
  }

  void Load(const std::string& path) {
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // If dlopen fails, this returns from Load before any Bind, leaving every function pointer
    // null.
    ASSERT_NE(handle, nullptr) << dlerror();
    Bind(begin, "audiomix_begin");
    Bind(close, "audiomix_close");
    Bind(change, "audiomix_change");
    Bind(init, "audiomix_init");
    Bind(setiir, "audiomix_setiir");
    Bind(setdisp, "audiomix_setdisp");
    Bind(datarefresh, "audiomix_datarefresh");
    Bind(get_dispstatus, "audiomix_get_dispstatus");
    Bind(get_sample, "audiomix_get_sample");
    Bind(set_mainwnd, "audiomix_set_mainwnd");
    Bind(get_ch, "audiomix_get_ch");
    Bind(set_title, "audiomix_set_title");
  }
};
