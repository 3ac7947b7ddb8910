// The recording dialog's scope: a thread that takes the captured blocks from the scope ring while a
// recording runs and draws each over the scope area, one column per slice of the block.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "audio/RecordScopeRing.h"
#include "platform/Platform.h"

class CRecorderScope {
 public:
  static constexpr COLORREF kStartFill = 0xFF2020;
  static constexpr COLORREF kGrid = 0x002000;
  static constexpr COLORREF kTrace = 0x20E1E1;
  static constexpr DWORD kIdleMs = 150;

  CRecorderScope() = default;
  ~CRecorderScope() { Join(); }
  CRecorderScope(const CRecorderScope&) = delete;
  CRecorderScope& operator=(const CRecorderScope&) = delete;

  // Draws on `area` from `ring` while `running` holds; blocks are 16-bit PCM of `channels`.
  void Start(HWND area, RecordScopeRing* ring, const std::atomic<bool>* running, int channels);
  // Waits for the thread, which ends soon after `running` clears.
  void Join();

  // One block over the whole rectangle: banded background, grid, and per column a line up from
  // the middle by the first channel's level and down by the second's.
  static void DrawBlock(HDC dc, const RECT& area, const std::uint8_t* pcm, int bytes, int channels,
                        COLORREF background);

 private:
  void Run();
  void Draw(const std::uint8_t* pcm, int bytes);

  HWND m_hArea = nullptr;
  RecordScopeRing* m_pRing = nullptr;
  const std::atomic<bool>* m_pRunning = nullptr;
  int m_nChannels = 1;
  std::thread m_thread;
};
