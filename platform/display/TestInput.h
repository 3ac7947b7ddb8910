// Input for tests: events enter through the same path as those of the real display.
// Coordinates are screen coordinates. A time of 0 means now (milliseconds of the message clock).
#pragma once

#include <string>
#include <vector>

#include "platform/base/Types.h"

PLATFORM_API void TestInputMouseMove(int x, int y, DWORD time = 0);
// button: 0 left, 1 right, 2 middle; at (x, y).
PLATFORM_API void TestInputMouseButton(int x, int y, int button, bool down, DWORD time = 0);
PLATFORM_API void TestInputClick(int x, int y, int button = 0, DWORD time = 0);
// The pointer at (x, y) on the screen as the display reports it for a top-level window it shows:
// relative to where the display shows the window now, which lags behind a move the window made.
PLATFORM_API void TestInputDisplayMouseMove(HWND top, int x, int y);
PLATFORM_API void TestInputDisplayMouseButton(HWND top, int x, int y, int button, bool down);
PLATFORM_API void TestInputWheel(int x, int y, int delta);
PLATFORM_API void TestInputKey(UINT vk, bool down);
// UTF-8 text as a text-input event.
PLATFORM_API void TestInputText(const char* utf8);
// UTF-8 paths dropped at (x, y).
PLATFORM_API void TestInputDropFiles(int x, int y, const std::vector<std::string>& utf8Paths);
