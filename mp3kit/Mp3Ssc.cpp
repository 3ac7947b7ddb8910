#include "mp3kit/Mp3Ssc.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

struct Mp3SscStream {
  mpg123_handle* decoder = nullptr;
  std::vector<BYTE> input;
  int frameBytes = 4;  // of the output: channels x 2
};

namespace {

// Input held between a feed and the next decode; a feed takes no more than fits.
constexpr size_t kInputCapacity = 64 * 1024;

bool StartLibrary() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = mpg123_init() == MPG123_OK; });
  return ok;
}

mpg123_handle* NewDecoder() {
  int error = MPG123_OK;
  mpg123_handle* decoder = mpg123_new(nullptr, &error);
  if (decoder == nullptr) return nullptr;
  mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // 16-bit output at every rate, in the stream's own channel count.
  mpg123_format_none(decoder);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) {
    mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  if (mpg123_open_feed(decoder) != MPG123_OK) {
    mpg123_delete(decoder);
    return nullptr;
  }
  return decoder;
}

}  // namespace

MP3SSC_STATUS Mp3SscCreate(MP3SSC_HANDLE* handle, int, int, int, int) {
  if (handle == nullptr) return MP3SSC_E_NULLPTR;
  *handle = nullptr;
  if (!StartLibrary()) return MP3SSC_E_OUTOFMEMORY;
  auto* stream = new (std::nothrow) Mp3SscStream;
  if (stream == nullptr) return MP3SSC_E_OUTOFMEMORY;
  stream->decoder = NewDecoder();
  if (stream->decoder == nullptr) {
    delete stream;
    return MP3SSC_E_OUTOFMEMORY;
  }
  *handle = stream;
  return MP3SSC_OK;
}

MP3SSC_STATUS Mp3SscFeed(MP3SSC_HANDLE handle, const BYTE* data, int length, int* consumed) {
  if (consumed != nullptr) *consumed = 0;
  if (handle == nullptr) return MP3SSC_E_INVALIDHANDLE;
  if (consumed == nullptr || (data == nullptr && length > 0)) return MP3SSC_E_NULLPTR;
  if (length <= 0) return MP3SSC_OK;
  const size_t room = kInputCapacity - std::min(kInputCapacity, handle->input.size());
  const size_t take = std::min(room, static_cast<size_t>(length));
  handle->input.insert(handle->input.end(), data, data + take);
  *consumed = static_cast<int>(take);
  return MP3SSC_OK;
}

MP3SSC_STATUS Mp3SscDecode(MP3SSC_HANDLE handle, BYTE* out, int capacity, int* produced) {
  if (produced != nullptr) *produced = 0;
  if (handle == nullptr) return MP3SSC_E_INVALIDHANDLE;
  if (produced == nullptr || (out == nullptr && capacity > 0)) return MP3SSC_E_NULLPTR;
  if (!handle->input.empty()) {
    const int fed = mpg123_feed(handle->decoder, handle->input.data(), handle->input.size());
    handle->input.clear();
    if (fed != MPG123_OK) return MP3SSC_E_OUTOFMEMORY;
  }
  MP3SSC_STATUS status = MP3SSC_OK;
  size_t total = 0;
  for (;;) {
    // Whole sample frames only, so that a frame is never split across calls.
    const size_t room = capacity > 0 ? static_cast<size_t>(capacity) - total : 0;
    const size_t usable = room - room % static_cast<size_t>(handle->frameBytes);
    if (usable == 0) break;
    size_t done = 0;
    const int r = mpg123_read(handle->decoder, out + total, usable, &done);
    total += done;
    if (r == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0;
      int encoding = 0;
      mpg123_getformat(handle->decoder, &rate, &channels, &encoding);
      handle->frameBytes = channels > 0 ? channels * 2 : 4;
      continue;
    }
    if (r == MPG123_NEED_MORE || r == MPG123_DONE) break;
    if (r != MPG123_OK) {
      status = MP3SSC_E_DECODE;
      break;
    }
    if (done == 0) break;
  }
  *produced = static_cast<int>(total);
  return status;
}

MP3SSC_STATUS Mp3SscDestroy(MP3SSC_HANDLE handle) {
  if (handle == nullptr) return MP3SSC_E_INVALIDHANDLE;
  mpg123_delete(handle->decoder);
  delete handle;
  return MP3SSC_OK;
}
