#include "imaging/GifFile.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A logical screen larger than this is refused before anything is allocated for it.
constexpr int kMostSide = 16384;
constexpr std::size_t kMostPixels = std::size_t{1} << 26;

struct Reader {
  const std::uint8_t* data;
  std::size_t left;
};

int Read(GifFileType* gif, GifByteType* out, int wanted) {
  auto* r = static_cast<Reader*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(r->left, wanted > 0 ? static_cast<std::size_t>(wanted) : 0);
  std::memcpy(out, r->data, n);
  r->data += n;
  r->left -= n;
  return static_cast<int>(n);
}

struct Closer {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

bool SkipExtension(GifFileType* gif, int* transparentIndex) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  // The graphic control block that precedes the first image names its transparent colour.
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
    GraphicsControlBlock control{};
    if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) *transparentIndex = control.TransparentColor;
  }
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  }
  return true;
}

// Interlaced images come in four passes: every 8th row from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  const int starts[] = {0, 4, 2, 1};
  const int steps[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = starts[pass]; y < height; y += steps[pass]) rows.push_back(y);
  }
  return rows;
}

// The image's rows as colour indices in the order they arrive, each kept only once it came; a
// row below the screen is read and dropped.
struct ImageRows {
  GifImageDesc desc{};
  const ColorMapObject* map = nullptr;
  std::vector<int> order;
  std::vector<std::vector<GifPixelType>> rows;
};

bool ReadImage(GifFileType* gif, int screenHeight, ImageRows* image) {
  if (DGifGetImageDesc(gif) != GIF_OK) return false;
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  if (map == nullptr || map->Colors == nullptr || map->ColorCount <= 0) return false;
  if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > kMostSide || desc.Height > kMostSide) return false;
  image->desc = desc;
  image->map = map;
  image->order = RowOrder(desc.Height, desc.Interlace);
  std::vector<GifPixelType> dropped;
  for (int row : image->order) {
    const bool onScreen = desc.Top + row < screenHeight;
    image->rows.emplace_back();
    std::vector<GifPixelType>& line = onScreen ? image->rows.back() : dropped;
    line.resize(static_cast<std::size_t>(desc.Width));
    if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) return false;
  }
  return true;
}

// Paints the rows into the screen's pixels (zero where nothing is drawn); true when some pixel
// lets the background through.
bool PaintImage(const ImageRows& image, int transparentIndex, int width, int height, std::uint32_t* pixels,
                std::size_t stride) {
  const GifImageDesc& desc = image.desc;
  const ColorMapObject& map = *image.map;
  bool transparent =
      desc.Left > 0 || desc.Top > 0 || desc.Left + desc.Width < width || desc.Top + desc.Height < height;
  for (std::size_t i = 0; i < image.rows.size(); ++i) {
    const std::vector<GifPixelType>& line = image.rows[i];
    const int y = desc.Top + image.order[i];
    if (line.empty() || y < 0 || y >= height) continue;
    std::uint32_t* out = pixels + static_cast<std::size_t>(y) * stride;
    for (int x = std::max(desc.Left, 0), end = std::min(desc.Left + desc.Width, width); x < end; ++x) {
      const int index = line[static_cast<std::size_t>(x - desc.Left)];
      // An index past the colour table is drawn as nothing, like the transparent colour.
      if (index == transparentIndex || index >= map.ColorCount) {
        transparent = true;
        continue;
      }
      const GifColorType& c = map.Colors[index];
      out[x] = 0xFF000000u | (static_cast<std::uint32_t>(c.Red) << 16) | (static_cast<std::uint32_t>(c.Green) << 8) | c.Blue;
    }
  }
  return transparent;
}

}  // namespace

bool DecodeGifMemory(const std::uint8_t* data, std::size_t length, const GifScreenPixels& screen,
                     bool* transparent) {
  if (data == nullptr || !screen || length < 6 || std::memcmp(data, "GIF8", 4) != 0) return false;
  Reader reader{data, length};
  int error = 0;
  std::unique_ptr<GifFileType, Closer> gif(DGifOpen(&reader, &Read, &error));
  if (!gif) return false;
  const int width = gif->SWidth, height = gif->SHeight;
  if (width <= 0 || height <= 0 || width > kMostSide || height > kMostSide ||
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kMostPixels) {
    return false;
  }
  int transparentIndex = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) return false;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!SkipExtension(gif.get(), &transparentIndex)) return false;
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      ImageRows image;
      if (!ReadImage(gif.get(), height, &image)) return false;
      std::size_t stride = 0;
      std::uint32_t* pixels = screen(width, height, &stride);
      if (pixels == nullptr) return false;
      const bool clear = PaintImage(image, transparentIndex, width, height, pixels, stride);
      if (transparent != nullptr) *transparent = clear;
      return true;
    } else {
      // The trailer before any image, or a record that is none of these.
      return false;
    }
  }
}

bool DecodeGifMemory(const std::uint8_t* data, std::size_t length, GifPicture* picture) {
  if (picture == nullptr) return false;
  GifPicture result;
  const auto screen = [&result](int width, int height, std::size_t* stride) {
    result.width = width;
    result.height = height;
    result.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    *stride = static_cast<std::size_t>(width);
    return result.pixels.data();
  };
  if (!DecodeGifMemory(data, length, screen, &result.transparent)) return false;
  *picture = std::move(result);
  return true;
}
