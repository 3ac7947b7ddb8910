/*
 * Tests the wave-in capture layer by opening the default device with a callback that records each
 * notice and each filled buffer's byte count. Capture shares its vectors between the callback
 * thread and the test thread under one mutex. On WIM_DATA the callback queues the buffer again,
 * and on WIM_CLOSE it unprepares the header. Each test has to call prepare, add and start before
 * it calls stop, reset and close. The death test runs in a child process where SDL's disk driver
 * reads from a folder that does not exist.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "AudioTestEnv.h"
#include "platform/media/WaveIn.h"
#include "tests/support/WaitUntil.h"

namespace {

// One byte pair per frame, so nAvgBytesPerSec is the rate doubled: at 22050 Hz that is 44100 bytes
// a second.
WAVEFORMATEX Mono16(DWORD rate) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 1;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 2;
  f.nAvgBytesPerSec = rate * 2;
  return f;
}

// Like the recording dialog, the callback queues each filled buffer again at once.
struct Capture {
  // Guards msgs and recorded, which the callback thread writes and Buffers reads from the test
  // thread.
  std::mutex mutex;
  std::vector<UINT> msgs;
  std::vector<DWORD> recorded;
  // Cleared before the stop, so that a buffer returned by stop or reset is not put back in the
  // queue.
  std::atomic<bool> requeue{true};
  std::atomic<int> requeueErrors{0};
  // Set by the test after the first add; it is read only when WIM_CLOSE arrives.
  WAVEHDR* header = nullptr;
  // Starts as an error code, so the EXPECT after close fails if WIM_CLOSE never came.
  MMRESULT unprepareOnClose = MMSYSERR_ERROR;

  // instance carries the Capture passed to waveInOpen; p1 is read as a WAVEHDR only for WIM_DATA.
  static void CALLBACK Proc(HWAVEIN device, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR) {
    auto* self = reinterpret_cast<Capture*>(instance);
    {
      std::lock_guard<std::mutex> lock(self->mutex);
      self->msgs.push_back(msg);
    }
    // As the recording dialog does, the header is unprepared on the close notice.
    if (msg == WIM_CLOSE)
      self->unprepareOnClose = waveInUnprepareHeader(device, self->header, sizeof(WAVEHDR));
    if (msg != WIM_DATA) return;
    auto* header = reinterpret_cast<WAVEHDR*>(p1);
    {
      std::lock_guard<std::mutex> lock(self->mutex);
      self->recorded.push_back(header->dwBytesRecorded);
    }
    // Any failed requeue is counted, and the test expects the count to stay at zero.
    if (self->requeue && waveInAddBuffer(device, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
      ++self->requeueErrors;
    }
  }
  size_t Buffers() {
    std::lock_guard<std::mutex> lock(mutex);
    return recorded.size();
  }
};

TEST(WaveIn, RecordsIntoQueuedBuffersAndGivesThemBackOnReset) {
  ASSERT_GE(waveInGetNumDevs(), 1u);
  Capture capture;
  const WAVEFORMATEX format = Mono16(22050);
  HWAVEIN device = nullptr;
  ASSERT_EQ(MMSYSERR_NOERROR,
            waveInOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&Capture::Proc),
                       reinterpret_cast<DWORD_PTR>(&capture), CALLBACK_FUNCTION));
  // 4410 bytes is 2205 16-bit samples, which is 100 ms at 22050 Hz, so three buffers take about
  // 300 ms of capture.
  std::vector<char> buffer(4410);
  WAVEHDR header{};
  header.lpData = buffer.data();
  header.dwBufferLength = static_cast<DWORD>(buffer.size());
  ASSERT_EQ(MMSYSERR_NOERROR, waveInPrepareHeader(device, &header, sizeof(header)));
  ASSERT_EQ(MMSYSERR_NOERROR, waveInAddBuffer(device, &header, sizeof(header)));
  capture.header = &header;
  ASSERT_EQ(MMSYSERR_NOERROR, waveInStart(device));
  // Until's result is ignored here; the ASSERT_GE on recorded later catches a timeout.
  testwait::Until([&] { return capture.Buffers() >= 3; });
  capture.requeue = false;
  ASSERT_EQ(MMSYSERR_NOERROR, waveInStop(device));
  // Reset hands back a buffer still queued and marks it done, which the flag checks below rely on.
  ASSERT_EQ(MMSYSERR_NOERROR, waveInReset(device));
  EXPECT_TRUE(header.dwFlags & WHDR_DONE);
  EXPECT_FALSE(header.dwFlags & WHDR_INQUEUE);
  ASSERT_EQ(MMSYSERR_NOERROR, waveInClose(device));
  EXPECT_EQ(MMSYSERR_NOERROR, capture.unprepareOnClose);
  EXPECT_FALSE(header.dwFlags & WHDR_PREPARED);

  EXPECT_EQ(0, capture.requeueErrors.load());
  // The last byte count is left out of the loop, because a stop may return that buffer partly
  // filled.
  ASSERT_GE(capture.recorded.size(), 3u);
  // Full buffers while recording; a stop may return the last one partly filled.
  for (size_t i = 0; i + 1 < capture.recorded.size(); ++i) EXPECT_EQ(4410u, capture.recorded[i]);
  EXPECT_EQ(WIM_OPEN, capture.msgs.front());
  EXPECT_EQ(WIM_CLOSE, capture.msgs.back());
}

TEST(WaveIn, CloseWithQueuedBufferIsRefused) {
  const WAVEFORMATEX format = Mono16(8000);
  HWAVEIN device = nullptr;
  // With CALLBACK_NULL there are no notices, so the test reads only return codes and header flags.
  ASSERT_EQ(MMSYSERR_NOERROR, waveInOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL));
  // 1600 bytes is 100 ms of 16-bit mono at 8000 Hz.
  std::vector<char> buffer(1600);
  WAVEHDR header{};
  header.lpData = buffer.data();
  header.dwBufferLength = 1600;
  EXPECT_EQ(WAVERR_UNPREPARED, waveInAddBuffer(device, &header, sizeof(header)));
  ASSERT_EQ(MMSYSERR_NOERROR, waveInPrepareHeader(device, &header, sizeof(header)));
  ASSERT_EQ(MMSYSERR_NOERROR, waveInAddBuffer(device, &header, sizeof(header)));
  // Close is refused as long as a buffer is still queued.
  EXPECT_EQ(WAVERR_STILLPLAYING, waveInClose(device));
  // Stop without recorded data leaves the empty buffer queued.
  EXPECT_EQ(MMSYSERR_NOERROR, waveInStop(device));
  EXPECT_TRUE(header.dwFlags & WHDR_INQUEUE);
  // Reset returns the queued buffer with no bytes recorded, and after that close succeeds.
  EXPECT_EQ(MMSYSERR_NOERROR, waveInReset(device));
  EXPECT_EQ(0u, header.dwBytesRecorded);
  EXPECT_EQ(MMSYSERR_NOERROR, waveInClose(device));
}

// A machine without a capture device: the open fails and reports no driver.
TEST(WaveInDeathTest, OpenWithoutCaptureDeviceFails) {
  // With the threadsafe style the test binary is run again to execute only this test, so the
  // environment is set in the child alone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits 0 only when the open reports no driver and leaves the handle null; std::_Exit
  // skips static destructors and atexit handlers.
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOIN", "/nonexistent-folder/in.raw", 1);
        const WAVEFORMATEX format = Mono16(22050);
        HWAVEIN device = nullptr;
        const MMRESULT r = waveInOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
        std::_Exit(r == MMSYSERR_NODRIVER && device == nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
