// Headless window tests of the skin kit: offscreen display, the source tree as program folder,
// a test module's resources, and pictures saved beside the other test artifacts.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Platform.h"
#include "platform/base/ProgramFolder.h"

namespace skintest {

// An id that no table of any test module holds.
constexpr UINT kMissingId = 9999;

inline HINSTANCE Module() {
  return GetModuleHandleA(nullptr);
}

// Registers resources/<module>/<module>.rc of the source tree for this test program.
inline void UseTestResources(const char* module) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SetProgramFolderUtf8(ORV_SOURCE_DIR);
  ASSERT_TRUE(AfxRegisterModuleResources(Module(), module)) << module;
}

inline void Pump() {
  PlatformPumpMessages();
}

inline std::string ArtifactPath(const char* fileName) {
  return std::string(ORV_BIN_DIR) + "/../test-artifacts/" + fileName;
}

inline void DrainQueue() {
  PlatformPumpMessages();
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace skintest
