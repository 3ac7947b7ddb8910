// JPEG files and frames to and from packed RGB buffers (rows top-down, 3 bytes a pixel), and the
// buffer manipulations their callers need. Every buffer returned is the caller's (delete[]).
#pragma once

#include <functional>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

struct jpeg_common_struct;

// What a failed call has for its user: the text, the caption (null for none) and whether it is an
// error (an out-of-memory or a fatal error of the JPEG library). The caller decides how to show it.
struct JpegMessage {
  const char* text;
  const char* caption;
  bool error;
};
// Called at most once a failure, and for the library's warning about a damaged picture that still
// reads (caption "JPEG Warning", not an error), on the calling thread; an empty report keeps both
// silent.
using JpegReport = std::function<void(const JpegMessage& message)>;

class JpegFile {
 public:
  static BYTE* ReadToRgb(CString path, UINT* width, UINT* height, const JpegReport& report = {});
  static BOOL ReadDimensions(CString path, UINT* width, UINT* height, const JpegReport& report = {});
  // A header-less frame (its own SOI, then scan data) decoded behind the standard tables.
  static BYTE* DecodeFrame(const BYTE* frame, UINT length, UINT* outWidth, UINT* outHeight, UINT width,
                           UINT height, const JpegReport& report = {});
  static BOOL WriteFromRgb(CString path, const BYTE* rgb, UINT width, UINT height, BOOL colour, int quality,
                           const JpegReport& report = {});
  static int EncodeToMemory(BYTE* out, UINT capacity, const BYTE* rgb, UINT width, UINT height, BOOL colour,
                            int quality, const JpegReport& report = {});

  static BYTE* PadRows(const BYTE* rgb, UINT width, UINT height, UINT* stride);
  static BYTE* UnpadRows(const BYTE* padded, UINT width, UINT stride, UINT height);
  static BOOL FlipRows(BYTE* buffer, UINT rowBytes, UINT height);
  static BOOL SwapRedBlue(BYTE* rgb, UINT width, UINT height);
  static BOOL ToGrey(BYTE* rgb, UINT width, UINT height);

  [[noreturn]] static void OnFatalError(jpeg_common_struct* cinfo);

  // Pictures above this many pixels are refused before anything is allocated for them.
  static constexpr unsigned long long kMaxPixels = 1ull << 26;
};
