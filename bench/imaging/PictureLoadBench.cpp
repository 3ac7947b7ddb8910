// What loading a picture costs, beside the libraries doing the bare decode of the same bytes:
// an icon holding a few kilobytes of PNG that state 4096 x 4096 (beside libpng decoding the PNG and
// premultiplying it), an icon holding a 2048 x 2048 32-bit DIB (beside copying its rows and
// weighing them by their alpha), a white 8192 x 8192 GIF and a 32-byte GIF stating that size
// (beside giflib reading the image), and 1,000 bytes of a JPEG stating 8192 x 8192 as the
// picture view decodes it (beside libjpeg at the same scale). The *Loaded figures add the drawing
// over a background that CPictureBitmap::LoadFromFile does after the decode (beside libpng's
// picture drawn over a background the same way).
//
// Peak memory is the process's: run one benchmark a process (--benchmark_filter) under
// /usr/bin/time -f %M.
#include <benchmark/benchmark.h>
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

// 1,000 bytes of a 256 x 256 picture of noise whose header states 8192 x 8192.
const std::string& CutJpeg8192() {
  static const std::string jpeg = [] {
    std::vector<BYTE> noise(256 * 256 * 3);
    std::uint32_t seed = 3;
    for (BYTE& b : noise) b = static_cast<BYTE>((seed = seed * 1103515245u + 12345u) >> 16);
    std::string out(noise.size() + 65536, '\0');
    const int n = JpegFile::EncodeToMemory(reinterpret_cast<BYTE*>(out.data()), static_cast<UINT>(out.size()),
                                           noise.data(), 256, 256, TRUE, 90);
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::size_t frame = out.find("\xFF\xC0");
    if (frame != std::string::npos) out.replace(frame + 5, 4, std::string("\x20\x00\x20\x00", 4));
    return out.substr(0, 1000);
  }();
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

std::string CutJpegFile() {
  static const std::string path = [] {
    const std::string p = "/tmp/picture-bench-" + std::to_string(::getpid()) + ".jpg";
    if (FILE* f = std::fopen(p.c_str(), "wb")) {
      std::fwrite(CutJpeg8192().data(), 1, CutJpeg8192().size(), f);
      std::fclose(f);
    }
    return p;
  }();
  return path;
}

void BM_ViewJpegCut8192(benchmark::State& state) {
  const std::string path = CutJpegFile();
  for (auto _ : state) benchmark::DoNotOptimize(mypicscrollview::DecodePicture(path.c_str(), kViewShows));
}

// libjpeg alone at the scale the view takes (1/8), rows into one buffer of the picture's size.
void BM_LibjpegCut8192(benchmark::State& state) {
  const std::string& jpeg = CutJpeg8192();
  for (auto _ : state) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t{cinfo.output_width} * cinfo.output_components;
    std::vector<JSAMPLE> px(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = px.data() + stride * cinfo.output_scanline;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(px.data());
  }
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
BENCHMARK_MAIN();
