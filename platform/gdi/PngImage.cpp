#include "platform/gdi/PngImage.h"

#include <png.h>

#include <atomic>
#include <csetjmp>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/gdi/Image.h"

namespace gdi {

namespace {

std::atomic<std::uint64_t> g_decodesStarted{0};

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// libpng reports failures by jumping back to the recovery point in RunDecode: what it leaves
// behind lives here, in the caller's frame, and RunDecode holds no object with a destructor.
struct PngJob {
  const std::uint8_t* p = nullptr;
  std::size_t left = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<std::uint8_t*> rows;
  PngWords words = PngWords::kPremultiplied;
  const AlphaChannels* channels = nullptr;
  const PngPlacement* place = nullptr;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (length > job->left) png_error(png, "the file ends early");
  std::memcpy(out, job->p, length);
  job->p += length;
  job->left -= length;
}

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// A warning leaves a picture that still reads.
void OnWarning(png_structp, png_const_charp) {}

// Red, green, blue, alpha bytes into the words of a section, alpha premultiplied.
void Premultiply(png_structp, png_row_infop row, png_bytep data) {
  for (png_size_t i = 0; i < row->rowbytes; i += 4) {
    png_bytep px = data + i;
    const std::uint32_t a = px[3];
    std::uint32_t word = 0;
    if (a == 255) {
      word = 0xFF000000u | (std::uint32_t{px[0]} << 16) | (std::uint32_t{px[1]} << 8) | px[2];
    } else if (a != 0) {
      word = (a << 24) | (PremultipliedChannel(a, px[0]) << 16) | (PremultipliedChannel(a, px[1]) << 8) |
             PremultipliedChannel(a, px[2]);
    }
    std::memcpy(px, &word, 4);
  }
}

// Red, green, blue, alpha bytes into words whose channels the caller's table gives.
void ByTable(png_structp png, png_row_infop row, png_bytep data) {
  const AlphaChannels& table = *static_cast<PngJob*>(png_get_io_ptr(png))->channels;
  for (png_size_t i = 0; i < row->rowbytes; i += 4) {
    png_bytep px = data + i;
    const std::uint32_t a = px[3];
    const auto& under = table[a];
    const std::uint32_t word =
        (a << 24) | (std::uint32_t{under[px[0]]} << 16) | (std::uint32_t{under[px[1]]} << 8) | under[px[2]];
    std::memcpy(px, &word, 4);
  }
}

// Red, green, blue, alpha bytes into words of the same channels; a clear pixel's are 0.
void Straight(png_structp, png_row_infop row, png_bytep data) {
  for (png_size_t i = 0; i < row->rowbytes; i += 4) {
    png_bytep px = data + i;
    const std::uint32_t a = px[3];
    const std::uint32_t word =
        a == 0 ? 0 : (a << 24) | (std::uint32_t{px[0]} << 16) | (std::uint32_t{px[1]} << 8) | px[2];
    std::memcpy(px, &word, 4);
  }
}

// Red, green, blue and a filler byte into opaque words.
void Opaque(png_structp, png_row_infop row, png_bytep data) {
  for (png_size_t i = 0; i < row->rowbytes; i += 4) {
    png_bytep px = data + i;
    const std::uint32_t word =
        0xFF000000u | (std::uint32_t{px[0]} << 16) | (std::uint32_t{px[1]} << 8) | px[2];
    std::memcpy(px, &word, 4);
  }
}

png_user_transform_ptr WordsOf(const PngJob& job, bool alpha) {
  if (!alpha) return &Opaque;
  if (job.channels != nullptr) return &ByTable;
  return job.words == PngWords::kStraight ? &Straight : &Premultiply;
}

bool Place(const PngJob& job, png_uint_32 width, png_uint_32 height, std::vector<std::uint8_t*>* rows) {
  try {
    return (*job.place)(width, height, rows) && rows->size() == height;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Every kind of PNG becomes 8-bit red, green, blue and alpha (or a filler where the file has no
// transparency), decoded row by row straight into the placement's rows.
bool RunDecode(PngJob* job) {
  if (setjmp(png_jmpbuf(job->png))) return false;
  png_structp png = job->png;
  png_set_read_fn(png, job, &ReadBytes);
  png_read_info(png, job->info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, job->info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, job->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (depth < 8) png_set_packing(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, job->info);
  png_get_IHDR(png, job->info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  if (depth != 8 || (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA)) return false;
  png_set_read_user_transform_fn(png, WordsOf(*job, colour == PNG_COLOR_TYPE_RGB_ALPHA));
  if (!Place(*job, width, height, &job->rows)) return false;
  png_read_image(png, job->rows.data());
  png_read_end(png, job->info);
  return true;
}

}  // namespace

std::uint32_t PremultipliedChannel(std::uint32_t a, std::uint32_t c) {
  const std::uint32_t t = a * c + 0x80;
  return (t + (t >> 8)) >> 8;
}

bool IsPng(const std::uint8_t* p, std::size_t n) {
  static const std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return p != nullptr && n >= 8 && std::memcmp(p, kSig, 8) == 0;
}

bool ReadPngHeader(const std::uint8_t* p, std::size_t n, PngHeader* out) {
  // Signature, then the header chunk: length 13, "IHDR", width and height big-endian.
  if (!IsPng(p, n) || n < 8 + 8 + 13 || Be32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
  out->width = Be32(p + 16);
  out->height = Be32(p + 20);
  return out->width > 0 && out->height > 0;
}

namespace {

bool Decode(const std::uint8_t* p, std::size_t n, PngWords words, const AlphaChannels* channels,
            const PngPlacement& place) {
  PngHeader h;
  if (!ReadPngHeader(p, n, &h) || h.width > kMostImageSide || h.height > kMostImageSide ||
      std::uint64_t{h.width} * h.height > kPngMostPixels)
    return false;
  g_decodesStarted.fetch_add(1, std::memory_order_relaxed);
  PngJob job;
  job.p = p;
  job.left = n;
  job.words = words;
  job.channels = channels;
  job.place = &place;
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &OnError, &OnWarning);
  if (job.png != nullptr) job.info = png_create_info_struct(job.png);
  const bool ok = job.info != nullptr && RunDecode(&job);
  png_destroy_read_struct(&job.png, &job.info, nullptr);
  return ok;
}

}  // namespace

HBITMAP DecodePng(const std::uint8_t* p, std::size_t n, const AlphaChannels* channels) {
  HBITMAP bitmap = nullptr;
  const bool ok = Decode(p, n, PngWords::kPremultiplied, channels,
                         [&bitmap](std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t*>* rows) {
                           std::uint32_t* px = nullptr;
                           bitmap = NewDib32(static_cast<int>(width), static_cast<int>(height), &px);
                           if (bitmap == nullptr || px == nullptr) return false;
                           rows->resize(height);
                           for (std::uint32_t y = 0; y < height; ++y)
                             (*rows)[y] = reinterpret_cast<std::uint8_t*>(px + std::size_t{y} * width);
                           return true;
                         });
  if (ok) return bitmap;
  if (bitmap != nullptr) DeleteObject(bitmap);
  return nullptr;
}

bool DecodePngInto(const std::uint8_t* p, std::size_t n, PngWords words, const PngPlacement& place) {
  return Decode(p, n, words, nullptr, place);
}

namespace {

// libpng reports failures by jumping back to RunEncode's recovery point; what it leaves lives here.
struct EncodeJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::uint32_t width = 0, height = 0;
  const PngRowSource* row = nullptr;
  std::string* out = nullptr;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  bool full = false;
  try {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    full = true;
  }
  if (full) png_error(png, "out of memory");
}

void FlushBytes(png_structp) {}

bool RunEncode(EncodeJob* job) {
  if (setjmp(png_jmpbuf(job->png))) return false;
  png_structp png = job->png;
  png_set_write_fn(png, job->out, &WriteBytes, &FlushBytes);
  png_set_IHDR(png, job->info, job->width, job->height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, job->info);
  // Words in memory are blue, green, red and a byte left out.
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (std::uint32_t y = 0; y < job->height; ++y) {
    const std::uint8_t* row = (*job->row)(y);
    if (row == nullptr) png_error(png, "a row is missing");
    png_write_row(png, row);
  }
  png_write_end(png, job->info);
  return true;
}

}  // namespace

bool EncodePng(std::uint32_t width, std::uint32_t height, const PngRowSource& row, std::string* out) {
  if (width == 0 || height == 0 || out == nullptr) return false;
  const std::size_t before = out->size();
  EncodeJob job;
  job.width = width;
  job.height = height;
  job.row = &row;
  job.out = out;
  job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &OnError, &OnWarning);
  if (job.png != nullptr) job.info = png_create_info_struct(job.png);
  const bool ok = job.info != nullptr && RunEncode(&job);
  png_destroy_write_struct(&job.png, &job.info);
  if (!ok) out->resize(before);
  return ok;
}

std::uint64_t PngDecodesStarted() { return g_decodesStarted.load(std::memory_order_relaxed); }

}  // namespace gdi
