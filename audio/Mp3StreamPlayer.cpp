/*
 * Plays PCM through the wave output device and drives the MPEG stream feed. OpenPlayback allocates
 * a ring of blocks and opens the device. QueuePcm fills the current block, hands full ones to the
 * device and waits while at most one is free, while the device's callback counts returned blocks
 * back under m_lock. FeedMp3Stream passes chunks through the splitter, whose OnFrame collects
 * frames for the own decoder's batch or the kit buffer, then decodes them and queues the PCM.
 * BeginRun and EndRun set up and free the decoder and PCM buffer around a run.
 */
#include "audio/Mp3StreamPlayer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/MpaDecoder.h"
#include "platform/base/Threads.h"

namespace {

// Clamps to the 16-bit range: 20000 times 2.0 gives 40000, which becomes 32767.
std::int16_t ScaledSample(std::int16_t sample, double factor) {
  double v = sample * factor;
  if (v >= 32767) return 32767;
  if (v <= -32768) return -32768;
  return static_cast<std::int16_t>(v);
}

}  // namespace

// Block counts of 2 or less become 2.
Mp3StreamPlayer::Mp3StreamPlayer(int blockCount, bool scaleFeed)
    : m_nBlockCount(blockCount > 2 ? blockCount : 2), m_bScaleFeed(scaleFeed) {}

// Clearing m_bPlaying first makes ClosePlayback reset the device instead of playing the queue out.
Mp3StreamPlayer::~Mp3StreamPlayer() {
  m_bPlaying = 0;
  ClosePlayback();
  std::free(m_pPcmOut);
}

WAVEFORMATEX Mp3StreamPlayer::Pcm16Format(int rate, int channels) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = static_cast<WORD>(channels);
  f.nSamplesPerSec = static_cast<DWORD>(rate);
  f.wBitsPerSample = 16;
  f.nBlockAlign = static_cast<WORD>(channels * 2);
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  return f;
}

// One calloc holds count headers followed by count buffers, so a single free releases all of them.
// The zeroed headers start with dwUser, the block's fill count, and dwFlags at 0. For example, 36
// blocks take 36 headers plus 73728 bytes.
WAVEHDR* Mp3StreamPlayer::AllocBlocks(int blockSize, int count) {
  size_t each = sizeof(WAVEHDR) + static_cast<size_t>(blockSize);
  auto* memory = static_cast<std::uint8_t*>(std::calloc(static_cast<size_t>(count), each));
  if (memory == nullptr) {
    std::fputs("Memory allocation error\n", stderr);
    std::exit(1);
  }
  auto* headers = reinterpret_cast<WAVEHDR*>(memory);
  std::uint8_t* buffers = memory + sizeof(WAVEHDR) * count;
  for (int i = 0; i < count; ++i) {
    headers[i].lpData = reinterpret_cast<LPSTR>(buffers + static_cast<size_t>(i) * blockSize);
    headers[i].dwBufferLength = static_cast<DWORD>(blockSize);
  }
  return headers;
}

void Mp3StreamPlayer::FreeBlocks(WAVEHDR* blocks) {
  std::free(blocks);
}

// Opening again closes the previous device first. The lock is initialised on each open and deleted
// again on a failed open or on close.
int Mp3StreamPlayer::OpenPlayback(WAVEFORMATEX format) {
  if (m_hWaveOut != nullptr) ClosePlayback();
  m_pBlocks = AllocBlocks(kBlockBytes, m_nBlockCount);
  m_nFreeBlocks = m_nBlockCount;
  m_nCurBlock = 0;
  m_nChannels = format.nChannels;
  InitializeCriticalSection(&m_lock);
  MMRESULT rc =
      waveOutOpen(&m_hWaveOut, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&PlaybackDoneCallback),
                  reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
  if (rc == MMSYSERR_NOERROR) return 0;
  m_hWaveOut = nullptr;
  DeleteCriticalSection(&m_lock);
  FreeBlocks(m_pBlocks);
  m_pBlocks = nullptr;
  return -11;
}

// Runs on the device's thread; only WOM_DONE returns a block to the free count.
void Mp3StreamPlayer::PlaybackDoneCallback(HWAVEOUT, UINT msg, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
  if (msg != WOM_DONE) return;
  auto* self = reinterpret_cast<Mp3StreamPlayer*>(instance);
  EnterCriticalSection(&self->m_lock);
  ++self->m_nFreeBlocks;
  LeaveCriticalSection(&self->m_lock);
}

void Mp3StreamPlayer::WriteBlock(WAVEHDR* block, DWORD bytes) {
  block->dwBufferLength = bytes;
  block->dwFlags = 0;
  // A block that cannot be prepared is neither counted nor written, and its PCM is not played.
  if (waveOutPrepareHeader(m_hWaveOut, block, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return;
  // Counted before the write, since the block may come back before the write returns.
  EnterCriticalSection(&m_lock);
  --m_nFreeBlocks;
  LeaveCriticalSection(&m_lock);
  if (waveOutWrite(m_hWaveOut, block, sizeof(WAVEHDR)) == MMSYSERR_NOERROR) return;
  // A block the device refused never comes back: it is free again and its sound is lost.
  EnterCriticalSection(&m_lock);
  ++m_nFreeBlocks;
  LeaveCriticalSection(&m_lock);
  waveOutUnprepareHeader(m_hWaveOut, block, sizeof(WAVEHDR));
}

void Mp3StreamPlayer::QueuePcm(const std::uint8_t* pcm, int bytes) {
  if (m_hWaveOut == nullptr || pcm == nullptr) return;
  WAVEHDR* b = &m_pBlocks[m_nCurBlock];
  // dwUser holds how many bytes the current block already has. For example, with 2000 filled and
  // 100 arriving, 48 bytes complete the block, it is written, and the other 52 start the next
  // block.
  while (bytes > 0 && m_bPlaying == 1) {
    if (b->dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(m_hWaveOut, b, sizeof(WAVEHDR));
    int fill = static_cast<int>(b->dwUser);
    int room = kBlockBytes - fill;
    if (bytes < room) {
      std::memcpy(b->lpData + fill, pcm, bytes);
      b->dwUser = fill + bytes;
      return;
    }
    std::memcpy(b->lpData + fill, pcm, room);
    pcm += room;
    bytes -= room;
    WriteBlock(b, kBlockBytes);
    while (m_nFreeBlocks <= 1 && m_bPlaying == 1) Sleep(10);
    // The next block is taken only after the wait above has left more than one block free.
    m_nCurBlock = (m_nCurBlock + 1) % m_nBlockCount;
    b = &m_pBlocks[m_nCurBlock];
    b->dwUser = 0;
  }
}

void Mp3StreamPlayer::ScaleVolume(std::int16_t* pcm, int bytes, int channels, double factor) {
  if (pcm == nullptr || channels < 1 || bytes <= 0) return;
  // Factors from 0.995 up to, but not including, 1.06 leave the samples unchanged.
  if (factor >= 0.995 && factor < 1.06) return;
  // Only the first two channels of each interleaved frame are scaled.
  int frames = bytes / channels / 2;
  for (int i = 0; i < frames; ++i) {
    std::int16_t* frame = pcm + static_cast<long>(i) * channels;
    frame[0] = ScaledSample(frame[0], factor);
    if (channels > 1) frame[1] = ScaledSample(frame[1], factor);
  }
}

int Mp3StreamPlayer::ClosePlayback() {
  if (m_hWaveOut == nullptr) return 0;
  WAVEHDR* current = &m_pBlocks[m_nCurBlock];
  if (m_bPlaying == 1) {
    // The end of a run: the last partly filled block is played too.
    if (current->dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(m_hWaveOut, current, sizeof(WAVEHDR));
    if (current->dwUser > 0) WriteBlock(current, static_cast<DWORD>(current->dwUser));
  } else {
    // Stopped: the queued blocks are returned at once instead of being played out.
    waveOutReset(m_hWaveOut);
  }
  current->dwUser = 0;
  while (m_nFreeBlocks < m_nBlockCount) Sleep(10);
  // Every block is back at this point, since the free count reached the block count, so all can be
  // unprepared before the device is closed.
  for (int i = 0; i < m_nBlockCount; ++i) {
    if (m_pBlocks[i].dwFlags & WHDR_PREPARED)
      waveOutUnprepareHeader(m_hWaveOut, &m_pBlocks[i], sizeof(WAVEHDR));
  }
  waveOutClose(m_hWaveOut);
  m_hWaveOut = nullptr;
  DeleteCriticalSection(&m_lock);
  FreeBlocks(m_pBlocks);
  m_pBlocks = nullptr;
  return 0;
}

// With the own decoder, the first frame opens its slot, and frames beyond the batch's size are
// counted but not stored. The feed then decodes nothing for that call. For the kit, a frame that
// no longer fits in m_kitBuffer is dropped.
void Mp3StreamPlayer::OnFrame(void* context, const std::uint8_t* frame, int length, bool first) {
  auto* self = static_cast<Mp3StreamPlayer*>(context);
  if (self->m_nDecoderKind < 1) {
    if (first) MpaDecOpen(kOwnDecoderSlot, frame);
    if (self->m_nBatchFrames < kMpaBatchFrames) {
      MpaFrameBatchEntry& entry = g_playFrameBatch.entries[self->m_nBatchFrames];
      std::memcpy(entry.data, frame, length);
      entry.length = length;
    }
    ++self->m_nBatchFrames;
    return;
  }
  if (self->m_nKitBytes + length > static_cast<int>(sizeof self->m_kitBuffer)) return;
  std::memcpy(self->m_kitBuffer + self->m_nKitBytes, frame, length);
  self->m_nKitBytes += length;
}

// Alternates feeding the kit and taking PCM into m_pPcmOut until all input is fed. With untilFed,
// it also stops when m_bPlaying is cleared.
int Mp3StreamPlayer::DecodeKit(const std::uint8_t* data, int length, bool untilFed) {
  int fed = 0;
  int produced = 0;
  do {
    int consumed = 0;
    int got = 0;
    Mp3SscFeed(m_hKitDecoder, data + fed, length - fed, &consumed);
    if (consumed > 0) fed += consumed;
    Mp3SscDecode(m_hKitDecoder, m_pPcmOut + produced, m_nPcmCapacity - produced, &got);
    if (got > 0) produced += got;
    // A kit that takes and gives nothing more would spin for ever.
    if (consumed <= 0 && got <= 0) break;
  } while (fed < length && (!untilFed || m_bPlaying != 0));
  return produced;
}

// The per-call frame counters start at zero; when the splitter reports the call void, the
// collected frames are discarded.
int Mp3StreamPlayer::FeedMp3Stream(const std::uint8_t* data, int length, int decoderKind, int vbrKind) {
  m_nDecoderKind = decoderKind;
  m_nBatchFrames = 0;
  m_nKitBytes = 0;
  if (!m_splitter.Feed(data, length, vbrKind, &OnFrame, this)) {
    m_nBatchFrames = 0;
    m_nKitBytes = 0;
  }
  int produced = 0;
  bool ready =
      m_pPcmOut != nullptr && ((m_nBatchFrames >= 1 && m_nBatchFrames < kMpaBatchFrames) || m_nKitBytes > 10);
  if (ready && decoderKind < 1) {
    produced =
        MpaDecDecodeFrames(kOwnDecoderSlot, &g_playFrameBatch, m_nBatchFrames, m_pPcmOut, m_nPcmCapacity);
  } else if (ready && m_hKitDecoder != nullptr) {
    produced = DecodeKit(m_kitBuffer, m_nKitBytes, true);
  }
  // The hook sees the PCM before scaling; scaling then changes m_pPcmOut in place before it is
  // queued.
  if (produced > 0) {
    if (m_pfnDecoded != nullptr) m_pfnDecoded(m_pDecodedContext, m_pPcmOut, produced);
    if (m_bScaleFeed)
      ScaleVolume(reinterpret_cast<std::int16_t*>(m_pPcmOut), produced, m_nChannels, m_dVolume);
    QueuePcm(m_pPcmOut, produced);
  }
  m_nBatchFrames = 0;
  return 0;
}

// Bypasses the splitter. m_nPcmProduced is zeroed first, so it reads 0 when the call returns
// early.
int Mp3StreamPlayer::FeedKitOnly(const std::uint8_t* data, int length, int, int, int decodeOnly) {
  m_nPcmProduced = 0;
  if (data == nullptr || length <= 0 || m_hKitDecoder == nullptr || m_pPcmOut == nullptr) return 0;
  m_nPcmProduced = DecodeKit(data, length, false);
  if (m_nPcmProduced > 0 && decodeOnly == 0) QueuePcm(m_pPcmOut, m_nPcmProduced);
  return 0;
}

// Leaves m_nSync and the reference header as they are; clearing the decoder-open flag makes the
// next cut frame count as the first. A failed allocation leaves the capacity at 0 and the buffer
// null, so the feed decodes nothing.
void Mp3StreamPlayer::BeginRun(int decoderKind) {
  if (decoderKind < 1) {
    MpaDecReset(kOwnDecoderSlot);
  } else {
    Mp3SscCreate(&m_hKitDecoder, 0, 0, 0, 1);
  }
  m_splitter.m_nCarryLen = 0;
  m_splitter.m_bDecoderOpen = 0;
  if (m_pPcmOut == nullptr) m_pPcmOut = static_cast<std::uint8_t*>(std::malloc(kPcmBytes));
  m_nPcmCapacity = m_pPcmOut != nullptr ? kPcmBytes : 0;
}

// Also clears m_nSync, so the next run must synchronise on a new reference header.
void Mp3StreamPlayer::EndRun(int decoderKind) {
  m_bPlaying = 0;
  if (decoderKind < 1) {
    MpaDecFree(kOwnDecoderSlot);
  } else if (m_hKitDecoder != nullptr) {
    Mp3SscDestroy(m_hKitDecoder);
    m_hKitDecoder = nullptr;
  }
  m_splitter.m_nCarryLen = 0;
  m_splitter.m_bDecoderOpen = 0;
  m_splitter.m_nSync = 0;
  std::free(m_pPcmOut);
  m_pPcmOut = nullptr;
  m_nPcmCapacity = 0;
}
