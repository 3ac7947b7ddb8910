// Plays 16-bit PCM through the wave output device in a ring of 2048-byte blocks, and turns an MPEG
// audio byte stream, fed in small chunks, into frames, decodes them and queues the PCM.
//
// Each owner (page or dialog) holds one player with its own lock; the owner runs it from one worker
// thread at a time, while the device's notice thread returns finished blocks.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio/Mp3FrameSplitter.h"
#include "mp3kit/Mp3Ssc.h"
#include "platform/base/CriticalSection.h"
#include "platform/media/Media.h"

class Mp3StreamPlayer {
 public:
  static constexpr int kBlockBytes = 2048;
  static constexpr int kPcmBytes = 80000;
  static constexpr int kOwnDecoderSlot = 11;

  // blockCount: 36, or 18 for the editing page and the phrase dialog. scaleFeed: whether the
  // stream feed scales decoded PCM by m_dVolume (the phrase dialog queues it unscaled).
  explicit Mp3StreamPlayer(int blockCount = 36, bool scaleFeed = true);
  ~Mp3StreamPlayer();
  Mp3StreamPlayer(const Mp3StreamPlayer&) = delete;
  Mp3StreamPlayer& operator=(const Mp3StreamPlayer&) = delete;

  // 0, or -11 when the device cannot be opened.
  int OpenPlayback(WAVEFORMATEX format);
  // The format of interleaved 16-bit PCM that the players queue.
  static WAVEFORMATEX Pcm16Format(int rate, int channels);
  // decoderKind below 1: the own decoder; 1 or more: the decoder kit. Always 0.
  int FeedMp3Stream(const std::uint8_t* data, int length, int decoderKind, int vbrKind);
  // The editing page's feed: every byte goes to the kit; with decodeOnly the PCM stays in
  // m_pPcmOut (m_nPcmProduced bytes) for the owner. Always 0.
  int FeedKitOnly(const std::uint8_t* data, int length, int unused1, int unused2, int decodeOnly);
  void QueuePcm(const std::uint8_t* pcm, int bytes);
  static void ScaleVolume(std::int16_t* pcm, int bytes, int channels, double factor);
  // At the end of a run the last partly filled block is played and the queue plays out; after
  // the owner has cleared m_bPlaying the device stops at once. Returns 0.
  int ClosePlayback();
  static void PlaybackDoneCallback(HWAVEOUT device, UINT msg, DWORD_PTR instance, DWORD_PTR param1,
                                   DWORD_PTR param2);

  static WAVEHDR* AllocBlocks(int blockSize, int count);
  static void FreeBlocks(WAVEHDR* blocks);

  // The run around the feed: decoder, splitter state and PCM buffer. The owner raises m_bPlaying
  // before the run's thread starts and BeginRun leaves it alone, so a stop given meanwhile holds.
  void BeginRun(int decoderKind);
  void EndRun(int decoderKind);

  // Called with decoded PCM before it is scaled and queued (an owner's addition), or null.
  using DecodedHook = void (*)(void* context, std::uint8_t* pcm, int bytes);
  DecodedHook m_pfnDecoded = nullptr;
  void* m_pDecodedContext = nullptr;

  WAVEHDR* m_pBlocks = nullptr;
  const int m_nBlockCount;
  std::atomic<int> m_nFreeBlocks{0};
  int m_nCurBlock = 0;
  HWAVEOUT m_hWaveOut = nullptr;
  Mp3FrameSplitter m_splitter;
  int m_nBatchFrames = 0;
  MP3SSC_HANDLE m_hKitDecoder = nullptr;
  std::uint8_t* m_pPcmOut = nullptr;
  int m_nPcmCapacity = 0;
  int m_nPcmProduced = 0;
  double m_dVolume = 1.0;
  std::atomic<std::uint8_t> m_bPlaying{0};
  int m_nChannels = 2;

 private:
  static void OnFrame(void* context, const std::uint8_t* frame, int length, bool first);
  int DecodeKit(const std::uint8_t* data, int length, bool untilFed);
  void WriteBlock(WAVEHDR* block, DWORD bytes);

  const bool m_bScaleFeed;
  CRITICAL_SECTION m_lock{};
  int m_nKitBytes = 0;
  int m_nDecoderKind = 0;
  std::uint8_t m_kitBuffer[Mp3FrameSplitter::kCarryBytes] = {};
};
