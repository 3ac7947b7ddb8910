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

bool ReadImage(GifFileType* gif, int transparentIndex, GifPicture* picture) {
  if (DGifGetImageDesc(gif) != GIF_OK) return false;
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  if (map == nullptr || map->Colors == nullptr || map->ColorCount <= 0) return false;
  if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > kMostSide || desc.Height > kMostSide) return false;
  const int width = picture->width;
  const int height = picture->height;
  picture->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
  bool transparent = desc.Left > 0 || desc.Top > 0 || desc.Left + desc.Width < width || desc.Top + desc.Height < height;
  for (int row : RowOrder(desc.Height, desc.Interlace)) {
    if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) return false;
    const int y = desc.Top + row;
    if (y < 0 || y >= height) continue;
    std::uint32_t* out = picture->pixels.data() + static_cast<std::size_t>(y) * width;
    for (int i = 0; i < desc.Width; ++i) {
      const int x = desc.Left + i;
      if (x < 0 || x >= width) continue;
      const int index = line[static_cast<std::size_t>(i)];
      // An index past the colour table is drawn as nothing, like the transparent colour.
      if (index == transparentIndex || index >= map->ColorCount) {
        transparent = true;
        continue;
      }
      const GifColorType& c = map->Colors[index];
      out[x] = 0xFF000000u | (static_cast<std::uint32_t>(c.Red) << 16) | (static_cast<std::uint32_t>(c.Green) << 8) | c.Blue;
    }
  }
  picture->transparent = transparent;
  return true;
}

}  // namespace

bool DecodeGifMemory(const std::uint8_t* data, std::size_t length, GifPicture* picture) {
  if (data == nullptr || picture == nullptr || length < 6 || std::memcmp(data, "GIF8", 4) != 0) return false;
  Reader reader{data, length};
  int error = 0;
  std::unique_ptr<GifFileType, Closer> gif(DGifOpen(&reader, &Read, &error));
  if (!gif) return false;
  if (gif->SWidth <= 0 || gif->SHeight <= 0 || gif->SWidth > kMostSide || gif->SHeight > kMostSide ||
      static_cast<std::size_t>(gif->SWidth) * static_cast<std::size_t>(gif->SHeight) > kMostPixels) {
    return false;
  }
  GifPicture result;
  result.width = gif->SWidth;
  result.height = gif->SHeight;
  int transparentIndex = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) return false;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!SkipExtension(gif.get(), &transparentIndex)) return false;
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      if (!ReadImage(gif.get(), transparentIndex, &result)) return false;
      *picture = std::move(result);
      return true;
    } else {
      // The trailer before any image, or a record that is none of these.
      return false;
    }
  }
}
