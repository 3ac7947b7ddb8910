#include "imaging/BmpFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/Path.h"

namespace {

constexpr long long kMaxPixels = 1ll << 26;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

DWORD Le32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }
WORD Le16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

long RemainingBytes(FILE* f) {
  long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return end - here;
}

bool ReadExact(FILE* f, void* buffer, std::size_t n) { return std::fread(buffer, 1, n, f) == n; }

CRgbImage* ReadPalettePixels(FILE* f, int width, int height, DWORD coloursUsed) {
  const DWORD entries = coloursUsed ? coloursUsed : 256;
  if (entries > 256) return nullptr;
  std::vector<BYTE> palette(entries * 4);
  if (!ReadExact(f, palette.data(), palette.size())) return nullptr;
  const std::size_t rowBytes = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  if (RemainingBytes(f) < static_cast<long>(rowBytes * height)) return nullptr;
  std::vector<BYTE> indices(rowBytes * height);
  if (!ReadExact(f, indices.data(), indices.size())) return nullptr;
  auto image = std::make_unique<CRgbImage>(width, height);
  for (int i = 0; i < height; ++i) {
    const BYTE* src = indices.data() + rowBytes * (height - 1 - i);
    for (int x = 0; x < width; ++x) {
      // An index past the palette marks a broken file.
      if (src[x] >= entries) return nullptr;
      const BYTE* e = palette.data() + 4 * src[x];
      RgbPixel::SetRgb(image->At(x, i), static_cast<DWORD>(e[2] << 16 | e[1] << 8 | e[0]));
    }
  }
  return image.release();
}

}  // namespace

CRgbImage* CBmpFile::Read() {
  FilePtr f(PlatformFopen(path_.GetString(), "rb"));
  if (!f) return nullptr;
  BYTE file[14], info[40];
  if (!ReadExact(f.get(), file, sizeof(file)) || file[0] != 'B' || file[1] != 'M') return nullptr;
  if (!ReadExact(f.get(), info, sizeof(info))) return nullptr;
  const int width = static_cast<int>(Le32(info + 4));
  const int height = static_cast<int>(Le32(info + 8));
  const WORD bits = Le16(info + 14);
  if (bits != 8 && bits != 24) return nullptr;
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return nullptr;
  if (bits == 8) return ReadPalettePixels(f.get(), width, height, Le32(info + 32));
  const std::size_t size = static_cast<std::size_t>(CRgbImage::StrideFor(width)) * height;
  if (RemainingBytes(f.get()) < static_cast<long>(size)) return nullptr;
  auto image = std::make_unique<CRgbImage>(width, height);
  if (!ReadExact(f.get(), image->pixels, size)) return nullptr;
  f.reset();
  CRgbImage::Flip(image.get(), 2);
  return image.release();
}

int CBmpFile::Write(CRgbImage* image) {
  BYTE header[54] = {};
  const DWORD size = static_cast<DWORD>(image->ImageSize());
  auto put32 = [&](int at, DWORD v) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  header[0] = 'B', header[1] = 'M';
  put32(2, 54 + size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<DWORD>(image->width));
  put32(22, static_cast<DWORD>(image->height));
  header[26] = 1;
  header[28] = 24;
  CRgbImage::Flip(image, 2);
  FILE* f = PlatformFopen(path_.GetString(), "wb");
  if (!f) return EOF;
  bool ok = std::fwrite(header, 1, sizeof(header), f) == sizeof(header) &&
            std::fwrite(image->pixels, 1, size, f) == size;
  int closed = std::fclose(f);
  return ok ? closed : EOF;
}
