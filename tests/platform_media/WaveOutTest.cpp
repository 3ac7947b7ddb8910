/*
 * Tests the wave-out layer through a fixture that opens the default device with Recorder::Proc as
 * its callback. Recorder logs every notice together with the thread ID, the thread name and the
 * header flags at the moment of delivery. Blocks owns the buffers and headers that WriteAll
 * prepares and writes in order. Tests wait on notice counts with testwait::Until. TearDown resets
 * and then closes any device still open, so queued blocks are returned before Blocks frees their
 * buffers. Free-standing tests cover open validation, unknown handles and thread shutdown at exit
 * in a fresh process.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AudioTestEnv.h"
#include "platform/media/WaveOut.h"
#include "tests/platform/FreshProcess.h"
#include "tests/platform/ThreadsAtExit.h"
#include "tests/support/WaitUntil.h"

namespace {

// flagsSeen is a copy of the header flags taken inside the callback, because the header itself
// changes later.
struct Notice {
  UINT msg;
  WAVEHDR* header;
  std::thread::id thread;
  std::string threadName;
  DWORD flagsSeen;
};

// Records every notice the device delivers.
struct Recorder {
  std::mutex mutex;
  std::vector<Notice> notices;

  // The header guard lets a notice that carries no header be recorded with flags 0.
  static void CALLBACK Proc(HWAVEOUT, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR) {
    auto* self = reinterpret_cast<Recorder*>(instance);
    auto* header = reinterpret_cast<WAVEHDR*>(p1);
    char name[32] = {};
    // The thread name is captured so the test can check that callbacks do not run on a thread
    // whose name contains "SDLAudio".
    pthread_getname_np(pthread_self(), name, sizeof(name));
    std::lock_guard<std::mutex> lock(self->mutex);
    self->notices.push_back({msg, header, std::this_thread::get_id(), name, header ? header->dwFlags : 0});
  }
  size_t Count(UINT msg) {
    std::lock_guard<std::mutex> lock(mutex);
    size_t n = 0;
    // Each matching notice adds a bool converted to 1.
    for (const Notice& x : notices) n += x.msg == msg;
    return n;
  }
  // Waits for a number of notices of one kind.
  bool WaitFor(UINT msg, size_t n) {
    return testwait::Until([&] { return Count(msg) >= n; });
  }
};

// The block alignment is channels × bits / 8: 2 channels of 16 bits gives 4, and at 22050 Hz that
// is 88200 bytes a second.
WAVEFORMATEX Pcm(DWORD rate, WORD channels, WORD bits) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// A set of blocks, each over its own buffer.
struct Blocks {
  std::vector<std::vector<char>> buffers;
  std::vector<WAVEHDR> headers;
  // Every buffer is filled with the byte 1; the headers are value-initialised, so their flags
  // start at 0.
  Blocks(size_t count, size_t bytes) : buffers(count, std::vector<char>(bytes, 1)), headers(count) {
    for (size_t i = 0; i < count; ++i) {
      headers[i].lpData = buffers[i].data();
      headers[i].dwBufferLength = static_cast<DWORD>(bytes);
    }
  }
};

class WaveOutTest : public ::testing::Test {
 protected:
  void Open(const WAVEFORMATEX& format) {
    ASSERT_EQ(MMSYSERR_NOERROR,
              waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&Recorder::Proc),
                          reinterpret_cast<DWORD_PTR>(&recorder_), CALLBACK_FUNCTION));
    ASSERT_NE(nullptr, device_);
  }
  // Each header is prepared and then written before the next one; the first failure stops the
  // loop.
  void WriteAll(Blocks& blocks) {
    for (WAVEHDR& h : blocks.headers) {
      ASSERT_EQ(MMSYSERR_NOERROR, waveOutPrepareHeader(device_, &h, sizeof(h)));
      ASSERT_EQ(MMSYSERR_NOERROR, waveOutWrite(device_, &h, sizeof(h)));
    }
  }
  // Reset comes first because close returns WAVERR_STILLPLAYING while blocks are queued; device_
  // is null when a test has already closed it.
  void TearDown() override {
    if (device_ != nullptr) {
      waveOutReset(device_);
      EXPECT_EQ(MMSYSERR_NOERROR, waveOutClose(device_));
    }
  }
  Recorder recorder_;
  HWAVEOUT device_ = nullptr;
};

TEST_F(WaveOutTest, NullDeviceCountsAsADevice) {
  EXPECT_GE(waveOutGetNumDevs(), 1u);
}

TEST_F(WaveOutTest, EveryBlockCompletesOnceInOrderOnTheLayerThreadAtThePaceOfPlay) {
  Open(Pcm(8000, 1, 16));
  Blocks blocks(12, 400);  // 25 ms each, 300 ms in all
  const auto start = std::chrono::steady_clock::now();
  WriteAll(blocks);
  // WaitFor returns false if 12 done notices do not arrive before Until gives up.
  ASSERT_TRUE(recorder_.WaitFor(WOM_DONE, 12));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  for (const WAVEHDR& h : blocks.headers) {
    // Exactly done and prepared: a returned block no longer carries WHDR_INQUEUE.
    EXPECT_EQ(WHDR_DONE | WHDR_PREPARED, h.dwFlags);
  }
  for (WAVEHDR& h : blocks.headers)
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutUnprepareHeader(device_, &h, sizeof(h)));
  // Closing here records WOM_CLOSE before the notices are inspected; setting device_ to null stops
  // TearDown from closing the device again.
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutClose(device_));
  device_ = nullptr;

  // Open first, then each block in the order written, then close.
  ASSERT_EQ(14u, recorder_.notices.size());
  EXPECT_EQ(WOM_OPEN, recorder_.notices.front().msg);
  EXPECT_EQ(WOM_CLOSE, recorder_.notices.back().msg);
  // Notice i+1 belongs to block i, because notice 0 is WOM_OPEN; 1 open, 12 done and 1 close make
  // 14.
  for (size_t i = 0; i < 12; ++i) {
    const Notice& n = recorder_.notices[i + 1];
    EXPECT_EQ(WOM_DONE, n.msg);
    EXPECT_EQ(&blocks.headers[i], n.header);
    EXPECT_TRUE(n.flagsSeen & WHDR_DONE) << "done flag set before the callback";
    EXPECT_FALSE(n.flagsSeen & WHDR_INQUEUE);
  }
  // Every notice, open and close included, came on one thread that is not the test thread.
  for (const Notice& n : recorder_.notices) {
    EXPECT_NE(std::this_thread::get_id(), n.thread);
    EXPECT_EQ(recorder_.notices.front().thread, n.thread);
    EXPECT_EQ(std::string::npos, n.threadName.find("SDLAudio")) << n.threadName;
  }
  // The null device plays in real time: blocks do not come back faster than they play.
  EXPECT_GE(elapsed, std::chrono::milliseconds(150));
}

TEST_F(WaveOutTest, ResetReturnsEveryQueuedBlockBeforeItEnds) {
  Open(Pcm(22050, 2, 16));
  Blocks blocks(20, 88200);  // one second each
  WriteAll(blocks);
  // Count is checked without waiting, so all 20 WOM_DONE notices must have been delivered by the
  // time reset returns.
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutReset(device_));
  EXPECT_EQ(20u, recorder_.Count(WOM_DONE));
  for (WAVEHDR& h : blocks.headers) {
    EXPECT_EQ(WHDR_DONE | WHDR_PREPARED, h.dwFlags);
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutUnprepareHeader(device_, &h, sizeof(h)));
  }
  // Nothing is returned twice, and the device plays again after a reset: blocks come back in the
  // order written, so any block returned again would come before the last one written.
  Blocks more(2, 441);
  // 441 bytes is about 5 ms at 88200 bytes a second, so these blocks come back quickly.
  WriteAll(more);
  // 22 is the 20 blocks returned by reset plus these 2.
  ASSERT_TRUE(recorder_.WaitFor(WOM_DONE, 22));
  Blocks last(1, 441);
  WriteAll(last);
  ASSERT_TRUE(recorder_.WaitFor(WOM_DONE, 23));
  EXPECT_EQ(23u, recorder_.Count(WOM_DONE));
  // The lock is held to the end of the test so the last notice is read while the callback cannot
  // push another.
  std::lock_guard<std::mutex> lock(recorder_.mutex);
  EXPECT_EQ(&last.headers[0], recorder_.notices.back().header);
}

TEST_F(WaveOutTest, PausedDeviceHoldsItsBlocksUntilRestart) {
  // At 8-bit mono and 8000 Hz, each 80-byte block is 10 ms; the device is paused before anything
  // is written.
  Open(Pcm(8000, 1, 8));
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutPause(device_));
  Blocks blocks(3, 80);
  WriteAll(blocks);
  // 120 ms is far more than the 30 ms queued, so any playback while paused would already have
  // returned blocks.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_EQ(0u, recorder_.Count(WOM_DONE));
  EXPECT_EQ(WAVERR_STILLPLAYING, waveOutClose(device_));
  // After restart the three blocks play out; TearDown resets and closes.
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutRestart(device_));
  EXPECT_TRUE(recorder_.WaitFor(WOM_DONE, 3));
}

TEST_F(WaveOutTest, QueuedBlocksCannotBeUnpreparedOrWrittenTwice) {
  Open(Pcm(8000, 1, 16));
  // The pause keeps the first block queued for the checks that follow.
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutPause(device_));
  Blocks blocks(2, 160);
  WAVEHDR& h = blocks.headers[0];
  EXPECT_EQ(WAVERR_UNPREPARED, waveOutWrite(device_, &h, sizeof(h)));
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutPrepareHeader(device_, &h, sizeof(h)));
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutWrite(device_, &h, sizeof(h)));
  // Writing a header that is already queued is refused, as is unpreparing it or closing the
  // device.
  EXPECT_EQ(WAVERR_STILLPLAYING, waveOutWrite(device_, &h, sizeof(h)));
  EXPECT_EQ(WAVERR_STILLPLAYING, waveOutUnprepareHeader(device_, &h, sizeof(h)));
  EXPECT_EQ(WAVERR_STILLPLAYING, waveOutClose(device_));
  // A size one byte short is rejected as an invalid parameter, even though this header is also
  // unprepared.
  EXPECT_EQ(MMSYSERR_INVALPARAM, waveOutWrite(device_, &blocks.headers[1], sizeof(WAVEHDR) - 1));
  // The blocks belong to this test: hand them back before they go.
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutReset(device_));
}

TEST(WaveOutOpen, RejectsWhatItCannotPlay) {
  struct Case {
    const char* what;
    WAVEFORMATEX format;
    DWORD flags;
    DWORD_PTR callback;
    MMRESULT expected;
  };
  WAVEFORMATEX floatFormat = Pcm(44100, 2, 16);
  floatFormat.wFormatTag = 3;
  WAVEFORMATEX badAlign = Pcm(44100, 2, 16);
  // Two channels of 16 bits need a block alignment of 4, so 2 is wrong.
  badAlign.nBlockAlign = 2;
  const Case cases[] = {
      {"not PCM", floatFormat, CALLBACK_NULL, 0, WAVERR_BADFORMAT},
      {"24-bit", Pcm(44100, 2, 24), CALLBACK_NULL, 0, WAVERR_BADFORMAT},
      {"no channels", Pcm(44100, 0, 16), CALLBACK_NULL, 0, WAVERR_BADFORMAT},
      {"zero rate", Pcm(0, 1, 16), CALLBACK_NULL, 0, WAVERR_BADFORMAT},
      {"wrong block align", badAlign, CALLBACK_NULL, 0, WAVERR_BADFORMAT},
      {"function without function", Pcm(44100, 2, 16), CALLBACK_FUNCTION, 0, MMSYSERR_INVALPARAM},
      {"window callback", Pcm(44100, 2, 16), CALLBACK_WINDOW, 1, MMSYSERR_NOTSUPPORTED},
  };
  for (const Case& c : cases) {
    HWAVEOUT h = reinterpret_cast<HWAVEOUT>(&h);
    EXPECT_EQ(c.expected, waveOutOpen(&h, WAVE_MAPPER, &c.format, c.callback, 0, c.flags)) << c.what;
  }
  const WAVEFORMATEX good = Pcm(44100, 2, 16);
  // With WAVE_FORMAT_QUERY only the format is checked, so a null handle pointer is accepted.
  EXPECT_EQ(MMSYSERR_NOERROR, waveOutOpen(nullptr, WAVE_MAPPER, &good, 0, 0, WAVE_FORMAT_QUERY));
  HWAVEOUT h = nullptr;
  // The device count is one past the last valid ID; the handle is left null.
  EXPECT_EQ(MMSYSERR_BADDEVICEID, waveOutOpen(&h, waveOutGetNumDevs(), &good, 0, 0, CALLBACK_NULL));
  EXPECT_EQ(nullptr, h);
}

TEST(WaveOutOpen, CallsOnUnknownHandlesFailCleanly) {
  int dummy = 0;
  // The address of a local variable is never a handle that the layer issued.
  auto bogus = reinterpret_cast<HWAVEOUT>(&dummy);
  WAVEHDR h{};
  EXPECT_EQ(MMSYSERR_INVALHANDLE, waveOutWrite(bogus, &h, sizeof(h)));
  EXPECT_EQ(MMSYSERR_INVALHANDLE, waveOutReset(bogus));
  EXPECT_EQ(MMSYSERR_INVALHANDLE, waveOutClose(nullptr));
  // A closed handle is unknown too.
  const WAVEFORMATEX good = Pcm(8000, 1, 16);
  HWAVEOUT device = nullptr;
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutOpen(&device, WAVE_MAPPER, &good, 0, 0, CALLBACK_NULL));
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutClose(device));
  // Once closed, the same handle value is rejected like any unknown one.
  EXPECT_EQ(MMSYSERR_INVALHANDLE, waveOutPause(device));
}

// Sound was played: the layer's own threads end when the program exits, before the leak check.
TEST(WaveOutAtExit, NoThreadOfTheLayerOutlivesTheProgram) {
  // Run in its own process so the threads started here are checked at that process's exit, apart
  // from other tests.
  InAFreshProcess([] {
    ExpectThreadsEndedAtExit();
    const WAVEFORMATEX f = Pcm(22050, 1, 16);
    HWAVEOUT device = nullptr;
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutOpen(&device, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL));
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutClose(device));
  });
}

}  // namespace
