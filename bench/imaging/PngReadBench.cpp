// The layer's PNG readers on a 10 KB PNG that decodes to 4096 x 4096 (a 1-bit palette, one half
// partly clear), beside libpng doing the same work on the same bytes: an image file's bitmap
// (alpha premultiplied into words), an icon (straight alpha), the clipboard's packed DIB of the
// picture another program offers (premultiplied words, rows bottom-up), and the PNG the clipboard
// offers other programs of such a DIB (beside libpng writing the same rows with its defaults).
//
// Peak memory is the process's: run one benchmark a process (--benchmark_filter) under
// /usr/bin/time -f %M.
#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

#include "LibpngDecode.h"
#include "platform/display/ClipboardImage.h"
#include "platform/gdi/Gdi.h"
#include "tests/imaging/IconFiles.h"

namespace {

constexpr int kSide = 4096;

const std::string& Png4096() {
  static const std::string png = [] {
    const icon_files::Bytes bytes = icon_files::PngStatingALargePicture(kSide);
    return std::string(bytes.begin(), bytes.end());
  }();
  return png;
}

const std::string& Dib4096() {
  static const std::string dib = PackedDibOfImage(Png4096());
  return dib;
}

void BM_ImageFileBitmapPng4096(benchmark::State& state) {
  const std::string& png = Png4096();
  for (auto _ : state) {
    HBITMAP bitmap = GdiLoadBitmapMemory(png.data(), png.size());
    if (bitmap == nullptr) state.SkipWithError("refused");
    DeleteObject(bitmap);
  }
}

void BM_ImageFileIconPng4096(benchmark::State& state) {
  const std::string& png = Png4096();
  for (auto _ : state) {
    HICON icon = GdiLoadIconMemory(png.data(), png.size());
    if (icon == nullptr) state.SkipWithError("refused");
    DestroyIcon(icon);
  }
}

void BM_ClipboardDibOfPng4096(benchmark::State& state) {
  const std::string& png = Png4096();
  for (auto _ : state) {
    const std::string dib = PackedDibOfImage(png);
    if (dib.empty()) state.SkipWithError("refused");
    benchmark::DoNotOptimize(dib.data());
  }
}

void BM_ClipboardPngOfDib4096(benchmark::State& state) {
  const std::string& dib = Dib4096();
  for (auto _ : state) {
    const std::string png = PngOfPackedDib(dib);
    if (png.empty()) state.SkipWithError("refused");
    benchmark::DoNotOptimize(png.data());
  }
}

// libpng alone: the same words, premultiplied or straight, rows top-down or bottom-up.
void ReadWithLibpng(benchmark::State& state, bool premultiply, bool bottomUp) {
  const std::string& file = Png4096();
  for (auto _ : state) {
    const std::vector<std::uint32_t> px = libpng_decode::Decode(
        reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), kSide, premultiply, bottomUp);
    benchmark::DoNotOptimize(px.data());
  }
}

void BM_LibpngPremultipliedPng4096(benchmark::State& state) {
  ReadWithLibpng(state, true, false);
}
void BM_LibpngStraightPng4096(benchmark::State& state) {
  ReadWithLibpng(state, false, false);
}
void BM_LibpngBottomUpPng4096(benchmark::State& state) {
  ReadWithLibpng(state, true, true);
}

// libpng alone writing the DIB's rows (bottom-up words 0xXXRRGGBB) as an 8-bit RGB PNG with its
// default compression and filters.
void BM_LibpngWriteDib4096(benchmark::State& state) {
  const std::string& dib = Dib4096();
  const auto* words = reinterpret_cast<const std::uint8_t*>(dib.data()) + sizeof(BITMAPINFOHEADER);
  for (auto _ : state) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
      png_set_write_fn(
          png, &out,
          [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
          },
          nullptr);
      png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                   PNG_FILTER_TYPE_DEFAULT);
      png_write_info(png, info);
      png_set_bgr(png);
      png_set_filler(png, 0, PNG_FILLER_AFTER);
      for (int y = 0; y < kSide; ++y) {
        png_write_row(png, const_cast<png_bytep>(words + std::size_t{4} * kSide * (kSide - 1 - y)));
      }
      png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

BENCHMARK(BM_ImageFileBitmapPng4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LibpngPremultipliedPng4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ImageFileIconPng4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LibpngStraightPng4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ClipboardDibOfPng4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LibpngBottomUpPng4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ClipboardPngOfDib4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LibpngWriteDib4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
