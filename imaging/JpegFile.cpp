// The library reports fatal errors by jumping back to a recovery point. Every function below that
// sets one is plain C-style code: its state lives in a job record owned by the caller, and no object
// with a destructor is alive in the frames the jump leaves.
#include "imaging/JpegFile.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

extern "C" {
#include <jpeglib.h>
// jerror.h after jpeglib.h
#include <jerror.h>
}

#include "imaging/JpegMemory.h"
#include "imaging/JpegTables.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"

namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf recovery;
  const JpegReport* report;  // null or empty: pictures loaded for drawing fail silently
};

void Tell(const JpegReport* report, const char* text, const char* caption, bool error) {
  if (report != nullptr && *report) (*report)(JpegMessage{text, caption, error});
}

void TellOpenFailure(const JpegReport& report, const char* prefix, const char* path) {
  CString text;
  text.Format("%s :\nCan't open %s\n", prefix, path);
  Tell(&report, text.GetString(), nullptr, false);
}

void TellOutOfMemory(const JpegReport* report) {
  Tell(report, "JpegFile :\nOut of memory", nullptr, true);
}

// The library's own output would go to stderr; its warnings (a damaged but readable picture) go
// to the trace and the caller's report instead.
void OnWarning(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX] = {};
  (*cinfo->err->format_message)(cinfo, message);
  ORV_TRACE_WARN("jpeg", "%s", message);
  Tell(reinterpret_cast<ErrorManager*>(cinfo->err)->report, message, "JPEG Warning", false);
}

void InstallErrors(ErrorManager* err, const JpegReport* report) {
  jpeg_std_error(&err->pub);
  err->report = report;
  err->pub.error_exit = &JpegFile::OnFatalError;
  err->pub.output_message = &OnWarning;
}

// Decoding state shared between the caller and the function that holds the recovery point.
struct DecodeJob {
  ErrorManager err;
  jpeg_decompress_struct cinfo;
  bool created = false;
  FILE* file = nullptr;
  const BYTE* memory = nullptr;
  unsigned long memoryLength = 0;
  bool headerOnly = false;
  bool forceSize = false;
  UINT width = 0, height = 0;
  BYTE* pixels = nullptr;
  // Set: the picture decodes at the scale that covers the fit, into the target's rows.
  JpegTarget* target = nullptr;
  UINT fitWidth = 0, fitHeight = 0;
};

void StoreRgbRow(BYTE* dst, const JSAMPLE* src, UINT width) { std::memcpy(dst, src, 3 * static_cast<size_t>(width)); }

void StoreGreyRow(BYTE* dst, const JSAMPLE* src, UINT width) {
  for (UINT x = 0; x < width; ++x) dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = src[x];
}

bool TooLarge(unsigned long long w, unsigned long long h) { return w == 0 || h == 0 || w * h > JpegFile::kMaxPixels; }

// The smallest of the library's scales M/8 whose output still covers the fit (or the picture, where
// that is smaller). A scale whose output, rounded up, is the picture's own size is no scale: the
// library's own defaults stand then, so the pixels are those of a plain decode.
void ChooseScale(jpeg_decompress_struct* cinfo, UINT fitWidth, UINT fitHeight) {
  const UINT wantWidth = fitWidth == 0 || fitWidth > cinfo->image_width ? cinfo->image_width : fitWidth;
  const UINT wantHeight = fitHeight == 0 || fitHeight > cinfo->image_height ? cinfo->image_height : fitHeight;
  for (unsigned int eighths = 1; eighths < 8; ++eighths) {
    cinfo->scale_num = eighths;
    cinfo->scale_denom = 8;
    jpeg_calc_output_dimensions(cinfo);
    if (cinfo->output_width == cinfo->image_width && cinfo->output_height == cinfo->image_height) break;
    if (cinfo->output_width >= wantWidth && cinfo->output_height >= wantHeight) return;
  }
  cinfo->scale_num = cinfo->scale_denom = 1;
}

// One decoded row (`components` samples a pixel) into the target's layout; other colour spaces
// give black pixels, as the packed rows do.
void StoreTargetRow(JpegTarget::Layout layout, BYTE* dst, const JSAMPLE* src, UINT width, int components) {
  for (UINT x = 0; x < width; ++x) {
    std::uint32_t rgb = 0;
    if (components == 3)
      rgb = (std::uint32_t{src[3 * x]} << 16) | (std::uint32_t{src[3 * x + 1]} << 8) | src[3 * x + 2];
    if (components == 1) rgb = std::uint32_t{src[x]} * 0x010101u;
    if (layout == JpegTarget::Layout::kBgr) {
      BYTE* p = dst + 3 * static_cast<std::size_t>(x);
      p[0] = static_cast<BYTE>(rgb);
      p[1] = static_cast<BYTE>(rgb >> 8);
      p[2] = static_cast<BYTE>(rgb >> 16);
      continue;
    }
    const std::uint32_t word = 0xFF000000u | rgb;
    std::memcpy(dst + 4 * static_cast<std::size_t>(x), &word, sizeof word);
  }
}

// Columns decoded past those kept: the smooth upsampling of the library treats the last column it
// decodes as the picture's edge, so that column must lie beyond the kept ones for them to be the
// whole picture's pixels.
constexpr JDIMENSION kCropMargin = 16;

// The rows of a scaled decode go straight into the target's; of a target that keeps a corner, only
// the columns up to a little past it are decoded, and the rows below it not at all.
bool DecodeTargetRows(DecodeJob* job) {
  jpeg_decompress_struct* cinfo = &job->cinfo;
  ChooseScale(cinfo, job->fitWidth, job->fitHeight);
  jpeg_start_decompress(cinfo);
  UINT width = cinfo->output_width, height = cinfo->output_height;
  job->target->Keep(&width, &height);
  width = width < cinfo->output_width ? width : cinfo->output_width;
  height = height < cinfo->output_height ? height : cinfo->output_height;
  if (width == 0 || height == 0) return false;
  if (cinfo->output_width - width > kCropMargin) {
    JDIMENSION left = 0, columns = width + kCropMargin;
    jpeg_crop_scanline(cinfo, &left, &columns);
  }
  std::size_t stride = 0;
  BYTE* rows = job->target->Rows(width, height, &stride);
  if (rows == nullptr) return false;
  job->width = width;
  job->height = height;
  const int components = cinfo->output_components;
  JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                               cinfo->output_width * components, 1);
  while (cinfo->output_scanline < height) {
    jpeg_read_scanlines(cinfo, row, 1);
    BYTE* dst = rows + static_cast<std::size_t>(cinfo->output_scanline - 1) * stride;
    StoreTargetRow(job->target->layout(), dst, row[0], width, components);
  }
  // Rows left unread are never decoded.
  if (cinfo->output_scanline < cinfo->output_height) jpeg_abort_decompress(cinfo);
  else jpeg_finish_decompress(cinfo);
  return true;
}

// Returns false on a library error (reported already) or a refused size; the caller cleans up.
bool RunDecode(DecodeJob* job) {
  jpeg_decompress_struct* cinfo = &job->cinfo;
  cinfo->err = &job->err.pub;
  if (setjmp(job->err.recovery)) return false;
  jpeg_create_decompress(cinfo);
  job->created = true;
  if (job->file) jpeg_stdio_src(cinfo, job->file);
  else jpeg_mem_src(cinfo, job->memory, job->memoryLength);
  jpeg_read_header(cinfo, TRUE);
  if (job->headerOnly) {
    job->width = cinfo->image_width;
    job->height = cinfo->image_height;
    return true;
  }
  if (TooLarge(cinfo->image_width, cinfo->image_height)) {
    TellOutOfMemory(job->err.report);
    return false;
  }
  if (job->target != nullptr) return DecodeTargetRows(job);
  jpeg_start_decompress(cinfo);
  const UINT w = job->forceSize ? job->width : cinfo->output_width;
  const UINT h = job->forceSize ? job->height : cinfo->output_height;
  job->pixels = new (std::nothrow) BYTE[static_cast<size_t>(w) * h * 3]();
  if (!job->pixels) {
    TellOutOfMemory(job->err.report);
    return false;
  }
  job->width = w;
  job->height = h;
  const int components = cinfo->output_components;
  JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                               cinfo->output_width * components, 1);
  const UINT copyWidth = cinfo->output_width < w ? cinfo->output_width : w;
  while (cinfo->output_scanline < cinfo->output_height) {
    jpeg_read_scanlines(cinfo, row, 1);
    UINT y = cinfo->output_scanline - 1;
    if (y >= h) continue;
    BYTE* dst = job->pixels + static_cast<size_t>(y) * w * 3;
    if (components == 3) StoreRgbRow(dst, row[0], copyWidth);
    else if (components == 1) StoreGreyRow(dst, row[0], copyWidth);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

void EndDecode(DecodeJob* job, bool keepPixels) {
  if (job->created) jpeg_destroy_decompress(&job->cinfo);
  job->created = false;
  if (job->file) std::fclose(job->file);
  job->file = nullptr;
  if (!keepPixels) {
    delete[] job->pixels;
    job->pixels = nullptr;
  }
}

// A quiet decode of the job's source into the target, at the scale that covers the fit.
bool DecodeIntoTarget(DecodeJob* job, UINT fitWidth, UINT fitHeight, JpegTarget* target) {
  job->target = target;
  job->fitWidth = fitWidth;
  job->fitHeight = fitHeight;
  InstallErrors(&job->err, nullptr);
  const bool ok = RunDecode(job);
  EndDecode(job, false);
  return ok;
}

struct MemoryDestination {
  jpeg_destination_mgr pub;
  BYTE* buffer;
  size_t capacity;
};

void InitMemoryDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = dest->capacity;
}

// The caller's buffer is all there is: asking for more space is a write failure.
boolean FullMemoryDestination(j_compress_ptr cinfo) {
  ERREXIT(cinfo, JERR_FILE_WRITE);
  return FALSE;
}

void TermMemoryDestination(j_compress_ptr) {}

struct EncodeJob {
  ErrorManager err;
  jpeg_compress_struct cinfo;
  bool created = false;
  FILE* file = nullptr;
  MemoryDestination memory;
  const BYTE* rows = nullptr;  // RGB or grey rows
  UINT width = 0, height = 0;
  bool colour = true;
  int quality = 75;
};

bool RunEncode(EncodeJob* job) {
  jpeg_compress_struct* cinfo = &job->cinfo;
  cinfo->err = &job->err.pub;
  if (setjmp(job->err.recovery)) return false;
  jpeg_create_compress(cinfo);
  job->created = true;
  if (job->file) {
    jpeg_stdio_dest(cinfo, job->file);
  } else {
    job->memory.pub.init_destination = &InitMemoryDestination;
    job->memory.pub.empty_output_buffer = &FullMemoryDestination;
    job->memory.pub.term_destination = &TermMemoryDestination;
    cinfo->dest = &job->memory.pub;
  }
  cinfo->image_width = job->width;
  cinfo->image_height = job->height;
  cinfo->input_components = job->colour ? 3 : 1;
  cinfo->in_color_space = job->colour ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, job->quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  const size_t rowBytes = static_cast<size_t>(job->width) * (job->colour ? 3 : 1);
  while (cinfo->next_scanline < cinfo->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(job->rows + cinfo->next_scanline * rowBytes);
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

void EndEncode(EncodeJob* job) {
  if (job->created) jpeg_destroy_compress(&job->cinfo);
  job->created = false;
}

BYTE* GreyCopy(const BYTE* rgb, UINT width, UINT height) {
  const size_t n = static_cast<size_t>(width) * height;
  BYTE* grey = new (std::nothrow) BYTE[n];
  if (!grey) return nullptr;
  for (size_t i = 0; i < n; ++i)
    grey[i] = static_cast<BYTE>(0.299 * rgb[3 * i] + 0.587 * rgb[3 * i + 1] + 0.114 * rgb[3 * i + 2]);
  return grey;
}

}  // namespace

void JpegFile::OnFatalError(jpeg_common_struct* cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (err->report != nullptr && *err->report) {
    char message[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, message);
    Tell(err->report, message, "JPEG Fatal Error", true);
  }
  std::longjmp(err->recovery, 1);
}

BYTE* DecodeJpegMemoryQuietly(const BYTE* data, std::size_t length, UINT* width, UINT* height) {
  if (!data || length < 2 || length > 0x7FFFFFFF) return nullptr;
  DecodeJob job;
  job.memory = data;
  job.memoryLength = static_cast<unsigned long>(length);
  InstallErrors(&job.err, nullptr);
  const bool ok = RunDecode(&job);
  EndDecode(&job, ok);
  if (!ok) return nullptr;
  *width = job.width;
  *height = job.height;
  return job.pixels;
}

bool ReadJpegMemorySize(const BYTE* data, std::size_t length, UINT* width, UINT* height) {
  if (!data || length < 2 || length > 0x7FFFFFFF) return false;
  DecodeJob job;
  job.memory = data;
  job.memoryLength = static_cast<unsigned long>(length);
  job.headerOnly = true;
  InstallErrors(&job.err, nullptr);
  const bool ok = RunDecode(&job) && !TooLarge(job.width, job.height);
  EndDecode(&job, false);
  if (!ok) return false;
  *width = job.width;
  *height = job.height;
  return true;
}

bool DecodeJpegMemoryInto(const BYTE* data, std::size_t length, UINT fitWidth, UINT fitHeight,
                          JpegTarget* target) {
  if (!data || !target || length < 2 || length > 0x7FFFFFFF) return false;
  DecodeJob job;
  job.memory = data;
  job.memoryLength = static_cast<unsigned long>(length);
  return DecodeIntoTarget(&job, fitWidth, fitHeight, target);
}

bool DecodeJpegFileInto(const char* path, UINT fitWidth, UINT fitHeight, JpegTarget* target) {
  if (!target) return false;
  DecodeJob job;
  job.file = PlatformFopen(path, "rb");
  if (!job.file) return false;
  return DecodeIntoTarget(&job, fitWidth, fitHeight, target);
}

BYTE* JpegFile::ReadToRgb(CString path, UINT* width, UINT* height, const JpegReport& report) {
  *width = *height = 0;
  DecodeJob job;
  job.file = PlatformFopen(path.GetString(), "rb");
  if (!job.file) {
    TellOpenFailure(report, "JPEG", path.GetString());
    return nullptr;
  }
  InstallErrors(&job.err, &report);
  const bool ok = RunDecode(&job);
  EndDecode(&job, ok);
  if (!ok) return nullptr;
  *width = job.width;
  *height = job.height;
  return job.pixels;
}

BOOL JpegFile::ReadDimensions(CString path, UINT* width, UINT* height, const JpegReport& report) {
  DecodeJob job;
  job.file = PlatformFopen(path.GetString(), "rb");
  if (!job.file) {
    TellOpenFailure(report, "JPEG", path.GetString());
    return 0;
  }
  job.headerOnly = true;
  InstallErrors(&job.err, &report);
  const bool ok = RunDecode(&job);
  EndDecode(&job, false);
  if (!ok) return 0;
  *width = job.width;
  *height = job.height;
  return 1;
}

BYTE* JpegFile::DecodeFrame(const BYTE* frame, UINT length, UINT* outWidth, UINT* outHeight, UINT width,
                            UINT height, const JpegReport& report) {
  if (!frame || length < 2 || TooLarge(width, height) || width > 0xFFFF || height > 0xFFFF) return nullptr;
  const size_t total = kJpegFrameHeaderSize + length - 2;
  BYTE* block = new (std::nothrow) BYTE[total];
  if (!block) return nullptr;
  const auto header = BuildJpegFrameHeader();
  std::memcpy(block, header.data(), header.size());
  block[kJpegFrameHeightOffset] = static_cast<BYTE>(height >> 8);
  block[kJpegFrameHeightOffset + 1] = static_cast<BYTE>(height);
  block[kJpegFrameWidthOffset] = static_cast<BYTE>(width >> 8);
  block[kJpegFrameWidthOffset + 1] = static_cast<BYTE>(width);
  std::memcpy(block + header.size(), frame + 2, length - 2);
  DecodeJob job;
  job.memory = block;
  job.memoryLength = static_cast<unsigned long>(total);
  job.forceSize = true;
  job.width = width;
  job.height = height;
  InstallErrors(&job.err, &report);
  const bool ok = RunDecode(&job);
  EndDecode(&job, ok);
  delete[] block;
  if (!ok) return nullptr;
  *outWidth = job.width;
  *outHeight = job.height;
  return job.pixels;
}

BOOL JpegFile::WriteFromRgb(CString path, const BYTE* rgb, UINT width, UINT height, BOOL colour, int quality,
                            const JpegReport& report) {
  if (!rgb || width == 0 || height == 0) return 0;
  BYTE* grey = nullptr;
  if (!colour && !(grey = GreyCopy(rgb, width, height))) {
    Tell(&report, "Memory error", nullptr, false);
    return 0;
  }
  EncodeJob job;
  InstallErrors(&job.err, &report);
  job.file = PlatformFopen(path.GetString(), "wb");
  if (!job.file) {
    TellOpenFailure(report, "JpegFile", path.GetString());
    delete[] grey;
    return 0;
  }
  job.rows = colour ? rgb : grey;
  job.width = width;
  job.height = height;
  job.colour = colour != 0;
  job.quality = quality;
  bool ok = RunEncode(&job);
  EndEncode(&job);
  // A file that could not be written completely is a failure, not a success.
  ok = (std::fclose(job.file) == 0) && ok;
  delete[] grey;
  return ok ? 1 : 0;
}

int JpegFile::EncodeToMemory(BYTE* out, UINT capacity, const BYTE* rgb, UINT width, UINT height, BOOL colour,
                             int quality, const JpegReport& report) {
  if (!rgb) return -1;
  if (width == 0) return -2;
  if (height == 0) return -3;
  if (!out) return -4;
  BYTE* grey = nullptr;
  if (!colour && !(grey = GreyCopy(rgb, width, height))) {
    Tell(&report, "内存分配失败", nullptr, false);
    return -4;
  }
  EncodeJob job;
  InstallErrors(&job.err, &report);
  job.memory.buffer = out;
  job.memory.capacity = capacity;
  job.rows = colour ? rgb : grey;
  job.width = width;
  job.height = height;
  job.colour = colour != 0;
  job.quality = quality;
  const bool ok = RunEncode(&job);
  const size_t written = job.memory.capacity - job.memory.pub.free_in_buffer;
  EndEncode(&job);
  delete[] grey;
  return ok ? static_cast<int>(written) : -4;
}

BYTE* JpegFile::PadRows(const BYTE* rgb, UINT width, UINT height, UINT* stride) {
  if (!rgb) return nullptr;
  const UINT s = ((width * 24 + 31) >> 5) << 2;
  BYTE* out = new (std::nothrow) BYTE[static_cast<size_t>(s) * height + 1];
  if (!out) return nullptr;
  for (UINT y = 0; y < height; ++y)
    std::memcpy(out + static_cast<size_t>(y) * s, rgb + static_cast<size_t>(y) * width * 3, width * 3);
  *stride = s;
  return out;
}

BYTE* JpegFile::UnpadRows(const BYTE* padded, UINT width, UINT stride, UINT height) {
  if (!padded) return nullptr;
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  BYTE* out = new (std::nothrow) BYTE[rowBytes * height + 1];
  if (!out) return nullptr;
  for (UINT y = 0; y < height; ++y) std::memcpy(out + y * rowBytes, padded + static_cast<size_t>(y) * stride, rowBytes);
  return out;
}

BOOL JpegFile::FlipRows(BYTE* buffer, UINT rowBytes, UINT height) {
  if (!buffer) return 0;
  BYTE* a = new (std::nothrow) BYTE[rowBytes + 1];
  BYTE* b = new (std::nothrow) BYTE[rowBytes + 1];
  if (!a || !b) {
    delete[] a;
    delete[] b;
    return 0;
  }
  for (UINT i = 0; i < (height + 1) / 2; ++i) {
    BYTE* top = buffer + static_cast<size_t>(i) * rowBytes;
    BYTE* bottom = buffer + static_cast<size_t>(height - 1 - i) * rowBytes;
    std::memcpy(a, top, rowBytes);
    std::memcpy(b, bottom, rowBytes);
    std::memcpy(top, b, rowBytes);
    std::memcpy(bottom, a, rowBytes);
  }
  delete[] a;
  delete[] b;
  return 1;
}

BOOL JpegFile::SwapRedBlue(BYTE* rgb, UINT width, UINT height) {
  if (!rgb) return 0;
  const size_t n = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < n; ++i) std::swap(rgb[3 * i], rgb[3 * i + 2]);
  return 1;
}

BOOL JpegFile::ToGrey(BYTE* rgb, UINT width, UINT height) {
  if (!rgb) return 0;
  const size_t n = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < n; ++i) {
    BYTE* p = rgb + 3 * i;
    p[0] = p[1] = p[2] = static_cast<BYTE>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
  }
  return 1;
}
