/*
 * Cuts frames out of chunks gathered in m_carry. Until enough bytes are there (400 once
 * synchronised, 1200 before), Feed only stores them. Then, if not yet synchronised, it takes a
 * sync pattern as the stream's reference header. It walks the carry for bytes matching that header
 * 81 to 1599 bytes after the current frame start, hands each frame to the sink and keeps the tail
 * from the last start. m_nSync goes from 0 to 1 on sync and to the first cut's length afterwards.
 */
#include "audio/Mp3FrameSplitter.h"

#include <cstring>

#include "audio/MpaFrameHeader.h"

namespace {

// The player's limits: a frame is 81 to 1599 bytes, and a chunk waits for more bytes until
// 400 (synchronised) or 1200 (not yet) are there; the file scanner's differ (Mp3FindFrameSync).
constexpr int kMinFrame = 81;
constexpr int kMaxFrame = 1599;
constexpr int kSyncedWait = 400;
constexpr int kUnsyncedWait = 1200;
// Emphasis, original, copyright and channel mode must match; the mode extension may change.
constexpr std::uint8_t kFourthByteMask = 0xCF;

}  // namespace

void Mp3FrameSplitter::Reset() {
  resumeAt_ = -1;
  m_nCarryLen = 0;
  m_nSync = 0;
  m_bDecoderOpen = 0;
  std::memset(m_refHeader, 0, sizeof m_refHeader);
}

bool Mp3FrameSplitter::IsStreamHeader(const std::uint8_t* at) const {
  return at[0] == m_refHeader[0] && at[1] == m_refHeader[1] &&
         (at[3] & kFourthByteMask) == (m_refHeader[3] & kFourthByteMask);
}

// Before the decoder is open, any sync start becomes the reference header; afterwards, only bytes
// matching the reference count. The search then goes on 10 bytes past the start, so the same
// header is not matched again.
bool Mp3FrameSplitter::Synchronise(int total, int* p, int* s) {
  for (int i = 0; i + 3 < total; ++i) {
    const std::uint8_t* at = m_carry + i;
    bool match = m_bDecoderOpen ? IsStreamHeader(at) : MpaIsSyncStart(at);
    if (!match) continue;
    if (!m_bDecoderOpen) std::memcpy(m_refHeader, at, 4);
    m_nSync = 1;
    *s = i;
    *p = i + 10;
    return true;
  }
  return false;
}

bool Mp3FrameSplitter::Feed(const std::uint8_t* data, int length, int vbrKind, FrameSink sink,
                            void* context) {
  if (data == nullptr || length < 0) length = 0;
  long long total = static_cast<long long>(m_nCarryLen) + length;
  int sync = m_nSync;
  // A stored resume point counts only if the carry, vbrKind and sync state are those the previous
  // cut left.
  const bool resumable = resumeAt_ >= 0 && m_nCarryLen == resumeLen_ && resumeKind_ == vbrKind &&
                         resumeSync_ == sync && sync > 0;
  const int resumeAt = resumeAt_;
  resumeAt_ = -1;
  // For example, when synchronised with 300 carried bytes and a 50-byte chunk, the total of 350 is
  // below 400, so the bytes are only stored and any resume point is kept.
  if ((total > 0 && total < kSyncedWait && sync > 0) || (sync == 0 && total < kUnsyncedWait)) {
    if (length > 0) std::memcpy(m_carry + m_nCarryLen, data, length);
    m_nCarryLen = static_cast<int>(total);
    if (resumable) {
      resumeAt_ = resumeAt;
      resumeLen_ = m_nCarryLen;
    }
    return true;
  }
  // More than kCarryBytes cannot fit in m_carry, so the whole stream state is dropped and the
  // stream must synchronise again.
  if (total > kCarryBytes) {
    m_nSync = 0;
    m_nCarryLen = 0;
    return true;
  }
  // The chunk joins the carry in place; only what stays after a cut moves to the front.
  const int n = static_cast<int>(total);
  if (length > 0) std::memcpy(m_carry + m_nCarryLen, data, length);
  int p = 0;
  int s = 0;
  bool kept = true;
  if (sync == 0) {
    m_nCarryLen = 0;
    if (!Synchronise(n, &p, &s)) return true;
  } else {
    // For constant frame lengths, the search starts 3 bytes before the first frame's length from
    // the carry start, where the next header is expected; for VBR it starts at 1.
    p = vbrKind < 1 ? (sync > 3 ? sync - 3 : 0) : 1;
    if (resumable && resumeAt > p) p = resumeAt;
  }
  const int startSync = m_nSync;
  while (p < n - 4) {
    if (p < n - 3 && IsStreamHeader(m_carry + p)) {
      int d = p - s;
      // A match closer than 81 or farther than 1599 bytes from the frame start cuts nothing, and s
      // stays where it is.
      if (d >= kMinFrame && d <= kMaxFrame) {
        if (m_nSync == 1) m_nSync = d;
        bool first = !m_bDecoderOpen;
        m_bDecoderOpen = 1;
        sink(context, m_carry + s, d, first);
        s = p;
      }
      int known = m_nSync;
      // After a header at p, a known length of 418 advances p by 398 plus the increment below, so
      // the search resumes 19 bytes before the next expected header.
      if (vbrKind >= 1) {
        p += 10;
      } else if (known >= 101 && known <= kMaxFrame) {
        p += known - 20;
      }
    }
    ++p;
    // m_nSync cleared by another thread: the carry is dropped and this call's frames are reported
    // void.
    if (m_nSync == 0) {
      s = n;
      kept = false;
      break;
    }
  }
  // The bytes from the last frame start onwards become the new carry.
  m_nCarryLen = n - s;
  if (s > 0 && m_nCarryLen > 0) std::memmove(m_carry, m_carry + s, m_nCarryLen);
  // A resume point is kept only when this call cut nothing and the sync state did not change.
  if (sync > 0 && s == 0 && m_nSync == startSync && m_nSync == sync) {
    resumeAt_ = p;
    resumeLen_ = m_nCarryLen;
    resumeKind_ = vbrKind;
    resumeSync_ = sync;
  }
  return kept;
}
