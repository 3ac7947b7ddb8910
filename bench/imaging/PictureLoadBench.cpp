// What loading a picture costs, beside the libraries doing the bare decode of the same bytes:
// an icon holding a few kilobytes of PNG that state 4096 x 4096 (beside libpng decoding the PNG and
// premultiplying it), an icon holding a 2048 x 2048 32-bit DIB (beside copying its rows and
// weighing them by their alpha), a white 8192 x 8192 GIF and a 32-byte GIF stating that size
// (beside giflib reading the image), and 1,000 bytes of JPEGs stating 8192 x 8192 and 562 x 65296
// as the picture view decodes them for a banner (beside libjpeg decoding the part the banner shows at
// the same scale), and a paint of the tall one's picture into the banner (beside cairo painting the
// same pixels). The *Loaded figures add the drawing over a background that
// CPictureBitmap::LoadFromFile does after the decode (beside libpng's picture drawn over a
// background the same way).
//
// Peak memory is the process's: run one benchmark a process (--benchmark_filter) under
// /usr/bin/time -f %M.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "LibpngDecode.h"
#include "imaging/JpegFile.h"
#include "imaging/Picture.h"
#include "imaging/TransBitmap.h"
#include "pictureview/mypicscrollview.h"
#include "tests/imaging/GifTestFiles.h"
#include "tests/imaging/IconFiles.h"

namespace {

using namespace icon_files;

const Bytes& Png4096() {
  static const Bytes png = PngStatingALargePicture(4096);
  return png;
}

constexpr int kDibSide = 2048;

// A 32-bit DIB of noise with alpha, then its AND mask, as an icon holds it: 16 MB.
const Bytes& Dib2048() {
  static const Bytes dib = IconDib({kDibSide, kDibSide, 32, true, false, true}, 5);
  return dib;
}

constexpr int kGifSide = 8192;

const Bytes& WhiteGif8192() {
  static const Bytes gif = [] {
    const Bytes white(std::size_t{kGifSide} * kGifSide, 1);
    return MakeGif(
        {kGifSide, kGifSide, 0, 0, kGifSide, kGifSide, false, NO_TRANSPARENT_COLOR, {0, 0xFFFFFF}, white});
  }();
  return gif;
}

// A pixel's GIF with its screen and image restated as 8192 x 8192.
const Bytes& CutGif8192() {
  static const Bytes gif = [] {
    Bytes g = MakeGif({1, 1, 0, 0, 1, 1, false, NO_TRANSPARENT_COLOR, {0, 0xFFFFFF}, {1}});
    for (std::size_t at : {std::size_t{6}, std::size_t{6 + 7 + 6 + 5}}) {
      g[at] = g[at + 2] = 0x00;
      g[at + 1] = g[at + 3] = 0x20;
    }
    return g;
  }();
  return gif;
}

// 1,000 bytes of a 256 x 256 picture of noise whose header states width x height.
std::string CutJpeg(int width, int height) {
  std::vector<BYTE> noise(256 * 256 * 3);
  std::uint32_t seed = 3;
  for (BYTE& b : noise) b = static_cast<BYTE>((seed = seed * 1103515245u + 12345u) >> 16);
  std::string out(noise.size() + 65536, '\0');
  const int n = JpegFile::EncodeToMemory(reinterpret_cast<BYTE*>(out.data()), static_cast<UINT>(out.size()),
                                         noise.data(), 256, 256, TRUE, 90);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  const std::size_t frame = out.find("\xFF\xC0");
  const char sides[4] = {static_cast<char>(height >> 8), static_cast<char>(height), static_cast<char>(width >> 8),
                         static_cast<char>(width)};
  if (frame != std::string::npos) out.replace(frame + 5, 4, std::string(sides, 4));
  return out.substr(0, 1000);
}

const std::string& CutJpeg8192() {
  static const std::string jpeg = CutJpeg(8192, 8192);
  return jpeg;
}

// A tall picture narrower than the view: the view shows it at its own scale.
const std::string& TallJpeg() {
  static const std::string jpeg = CutJpeg(562, 65296);
  return jpeg;
}

// About the main window's picture place, a banner.
constexpr SIZE kViewShows{570, 34};

void LoadPicture(benchmark::State& state, const Bytes& bytes, bool draw) {
  for (auto _ : state) {
    CPicture* picture = PictureFromMemory(bytes.data(), bytes.size());
    if (picture == nullptr) continue;
    if (draw) {
      CTransBitmap bitmap;
      benchmark::DoNotOptimize(bitmap.RenderPicture(picture, RGB(1, 2, 3)));
    }
    picture->Release();
  }
}

void BM_IconPng4096(benchmark::State& state) {
  LoadPicture(state, IconOf(Png4096(), 0, 32), false);
}
void BM_IconPng4096Loaded(benchmark::State& state) {
  LoadPicture(state, IconOf(Png4096(), 0, 32), true);
}
void BM_IconDib2048(benchmark::State& state) {
  LoadPicture(state, IconOf(Dib2048(), 0, 32), false);
}
void BM_IconDib2048Loaded(benchmark::State& state) {
  LoadPicture(state, IconOf(Dib2048(), 0, 32), true);
}
void BM_GifWhite8192(benchmark::State& state) {
  LoadPicture(state, WhiteGif8192(), false);
}
void BM_GifCut8192(benchmark::State& state) {
  LoadPicture(state, CutGif8192(), false);
}

// libpng alone: the picture decoded into premultiplied words as a section holds them; with `over`,
// then drawn over a background into a second picture, as a load keeps it.
void DecodeWithLibpng(benchmark::State& state, bool over) {
  const Bytes& file = Png4096();
  for (auto _ : state) {
    const std::vector<std::uint32_t> px = libpng_decode::Decode(file.data(), file.size(), 4096, true, false);
    if (over) {
      std::vector<std::uint32_t> out(px.size());
      const std::uint32_t back = 0x010203;
      for (std::size_t i = 0; i < px.size(); ++i) {
        const std::uint32_t v = px[i], a = v >> 24;
        std::uint32_t o = 0;
        for (int sh = 0; sh < 24; sh += 8)
          o |= std::min<std::uint32_t>(255, ((v >> sh) & 0xFF) + ((back >> sh) & 0xFF) * (255 - a) / 255)
               << sh;
        out[i] = o;
      }
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::DoNotOptimize(px.data());
  }
}

void BM_LibpngPng4096(benchmark::State& state) {
  DecodeWithLibpng(state, false);
}
void BM_LibpngPng4096OverBackground(benchmark::State& state) {
  DecodeWithLibpng(state, true);
}

// The DIB's rows copied bottom-up into a picture and weighed by their alpha.
void BM_CopyDib2048(benchmark::State& state) {
  const Bytes& dib = Dib2048();
  for (auto _ : state) {
    std::vector<std::uint32_t> px(std::size_t{kDibSide} * kDibSide);
    for (int y = 0; y < kDibSide; ++y) {
      std::memcpy(px.data() + std::size_t{static_cast<unsigned>(y)} * kDibSide,
                  dib.data() + 40 + std::size_t{static_cast<unsigned>(kDibSide - 1 - y)} * kDibSide * 4,
                  kDibSide * 4);
    }
    for (std::uint32_t& v : px) {
      const std::uint32_t a = v >> 24;
      std::uint32_t out = a << 24;
      for (int sh = 0; sh < 24; sh += 8) out |= (((v >> sh) & 0xFF) * a / 255) << sh;
      v = out;
    }
    benchmark::DoNotOptimize(px.data());
  }
}

// giflib alone: the image read to indices, then painted into words.
void BM_GiflibWhite8192(benchmark::State& state) {
  const Bytes& file = WhiteGif8192();
  for (auto _ : state) {
    struct Reader {
      const Bytes* file;
      std::size_t at;
    } reader{&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(
        &reader,
        [](GifFileType* g, GifByteType* out, int n) {
          auto* r = static_cast<Reader*>(g->UserData);
          std::memcpy(out, r->file->data() + r->at, static_cast<std::size_t>(n));
          r->at += static_cast<std::size_t>(n);
          return n;
        },
        &error);
    if (gif != nullptr && DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
      const SavedImage& image = gif->SavedImages[0];
      std::vector<std::uint32_t> px(std::size_t{8192} * 8192);
      const ColorMapObject* map = gif->SColorMap;
      for (std::size_t i = 0; i < px.size(); ++i) {
        const GifColorType& c = map->Colors[image.RasterBits[i]];
        px[i] = 0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
      }
      benchmark::DoNotOptimize(px.data());
    }
    DGifCloseFile(gif, &error);
  }
}

// The bytes as a file of their own, for the view's decoder.
std::string FileOf(const std::string& bytes, const char* name) {
  const std::string path = "/tmp/picture-bench-" + std::to_string(::getpid()) + "-" + name + ".jpg";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

void BM_ViewJpegCut8192(benchmark::State& state) {
  static const std::string path = FileOf(CutJpeg8192(), "cut");
  for (auto _ : state) benchmark::DoNotOptimize(mypicscrollview::DecodePicture(path.c_str(), kViewShows));
}

void BM_ViewJpegTall(benchmark::State& state) {
  static const std::string path = FileOf(TallJpeg(), "tall");
  for (auto _ : state) benchmark::DoNotOptimize(mypicscrollview::DecodePicture(path.c_str(), kViewShows));
}

// libjpeg alone decoding what the view shows from the same file: at the scale the view takes
// (eighths), the columns and rows of the banner (the columns up to the next iMCU), into one buffer of
// that size.
void LibjpegShown(benchmark::State& state, const std::string& path, unsigned eighths) {
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
      state.SkipWithError("no file");
      return;
    }
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = eighths;
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width > static_cast<JDIMENSION>(kViewShows.cx)) {
      JDIMENSION left = 0, width = static_cast<JDIMENSION>(kViewShows.cx);
      jpeg_crop_scanline(&cinfo, &left, &width);
    }
    const JDIMENSION rows = std::min<JDIMENSION>(cinfo.output_height, static_cast<JDIMENSION>(kViewShows.cy));
    const std::size_t stride = std::size_t{cinfo.output_width} * cinfo.output_components;
    std::vector<JSAMPLE> px(stride * rows);
    while (cinfo.output_scanline < rows) {
      JSAMPROW row = px.data() + stride * cinfo.output_scanline;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    benchmark::DoNotOptimize(px.data());
  }
}

void BM_LibjpegCut8192(benchmark::State& state) {
  static const std::string path = FileOf(CutJpeg8192(), "cut-libjpeg");
  LibjpegShown(state, path, 1);
}

void BM_LibjpegTall(benchmark::State& state) {
  static const std::string path = FileOf(TallJpeg(), "tall-libjpeg");
  LibjpegShown(state, path, 8);
}

// A paint of the view's picture of the tall JPEG: its image drawn at its own size into a banner.
void BM_ViewPaintTall(benchmark::State& state) {
  static const std::string path = FileOf(TallJpeg(), "paint");
  const std::unique_ptr<CRgbImage> image = mypicscrollview::DecodePicture(path.c_str(), kViewShows);
  if (!image) {
    state.SkipWithError("refused");
    return;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP banner = CreateBitmap(kViewShows.cx, kViewShows.cy, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, banner);
  const RECT whole{0, 0, image->width, image->height};
  for (auto _ : state) CRgbImage::DrawStretched(dc, &whole, image.get(), 0, 0);
  SelectObject(dc, old);
  DeleteObject(banner);
  DeleteDC(dc);
}

// cairo painting the banner's part of the same picture (its pixels as words) into a banner.
void BM_CairoPaintTall(benchmark::State& state) {
  static const std::string path = FileOf(TallJpeg(), "cairo");
  const std::unique_ptr<CRgbImage> image = mypicscrollview::DecodePicture(path.c_str(), kViewShows);
  if (!image) {
    state.SkipWithError("refused");
    return;
  }
  const int w = std::min<int>(image->width, kViewShows.cx), h = std::min<int>(image->height, kViewShows.cy);
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(picture);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(picture) +
                                                 static_cast<std::size_t>(y) * cairo_image_surface_get_stride(picture));
    for (int x = 0; x < w; ++x) row[x] = RgbPixel::GetRgb(image->At(x, y));
  }
  cairo_surface_mark_dirty(picture);
  cairo_surface_t* banner = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kViewShows.cx, kViewShows.cy);
  cairo_t* cr = cairo_create(banner);
  for (auto _ : state) {
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_surface_flush(banner);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(banner));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(banner);
  cairo_surface_destroy(picture);
}

}  // namespace

BENCHMARK(BM_IconPng4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_IconPng4096Loaded)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LibpngPng4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LibpngPng4096OverBackground)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_IconDib2048)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_IconDib2048Loaded)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_CopyDib2048)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_GifWhite8192)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_GiflibWhite8192)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_GifCut8192)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ViewJpegCut8192)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LibjpegCut8192)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ViewJpegTall)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LibjpegTall)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ViewPaintTall)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_CairoPaintTall)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_MAIN();
