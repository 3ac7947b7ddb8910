// GIF files made with the library's encoder, for the picture tests.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <vector>

struct GifSpec {
  int screenWidth, screenHeight;
  int left, top, width, height;
  bool interlaced;
  int transparentIndex;  // NO_TRANSPARENT_COLOR for none
  std::vector<std::uint32_t> palette;  // 0xRRGGBB, a power of two entries
  std::vector<std::uint8_t> indices;   // width x height, top-down
};

inline std::vector<std::uint8_t> MakeGif(const GifSpec& spec) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out,
                              [](GifFileType* g, const GifByteType* data, int n) {
                                auto* bytes = static_cast<std::vector<std::uint8_t>*>(g->UserData);
                                bytes->insert(bytes->end(), data, data + n);
                                return n;
                              },
                              &error);
  if (gif == nullptr) return {};
  std::vector<GifColorType> colours;
  for (std::uint32_t c : spec.palette) {
    colours.push_back({static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8), static_cast<GifByteType>(c)});
  }
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, spec.screenWidth, spec.screenHeight, 8, 0, map);
  if (spec.transparentIndex != NO_TRANSPARENT_COLOR) {
    GraphicsControlBlock control{};
    control.TransparentColor = spec.transparentIndex;
    GifByteType block[4];
    const size_t n = EGifGCBToExtension(&control, block);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), block);
  }
  EGifPutImageDesc(gif, spec.left, spec.top, spec.width, spec.height, spec.interlaced, nullptr);
  // An interlaced image is written in the order of its passes.
  std::vector<int> rows;
  const int starts[] = {0, 4, 2, 1};
  const int steps[] = {8, 8, 4, 2};
  for (int pass = 0; pass < (spec.interlaced ? 4 : 1); ++pass) {
    for (int y = spec.interlaced ? starts[pass] : 0; y < spec.height; y += spec.interlaced ? steps[pass] : 1) rows.push_back(y);
  }
  for (int y : rows) {
    std::vector<GifPixelType> line(spec.indices.begin() + y * spec.width, spec.indices.begin() + (y + 1) * spec.width);
    EGifPutLine(gif, line.data(), spec.width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}
