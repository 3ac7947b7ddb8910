// Decoded pictures: PNG, BMP, JPEG, GIF, icon and metafile files in memory, and the raw bytes of
// a module's resources to make them from.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "imaging/Metafile.h"
#include "platform/gdi/Gdi.h"

// A picture file larger than this is refused before it is read: the most pixels the JPEG and GIF
// readers take (2^26) at 32 bits, as an uncompressed BMP holds them, with room for its headers and
// colour table. A larger BMP at that depth, which the BMP reader alone would take, is refused too.
constexpr std::size_t kMostPictureFileBytes = (std::size_t{1} << 26) * 4 + (std::size_t{1} << 16);

// A picture as rendering draws it: a 32-bit top-down section, alpha premultiplied, a metafile
// played at the size asked for, or a JPEG picture decoded when it is drawn, at the smallest of the
// decoder's scales that covers the size asked for. Made by PictureFromMemory; the maker ends it
// with Release().
class CPicture {
 public:
  CPicture(HBITMAP bitmap, bool transparent) : m_bitmap(bitmap), m_transparent(transparent) {}
  explicit CPicture(std::unique_ptr<CMetafile> metafile);
  CPicture(std::vector<BYTE> jpeg, SIZE size);
  CPicture(const CPicture&) = delete;
  CPicture& operator=(const CPicture&) = delete;

  // Null for a metafile or a JPEG picture.
  HBITMAP Bitmap() const { return m_bitmap; }
  // Some pixels let the background show through.
  bool Transparent() const { return m_transparent; }
  // The picture's size in 0.01 mm; a bitmap's pixels count at the screen's resolution.
  SIZE Himetric() const;
  // Draws the picture into (0, 0, width, height) of the context over what is there.
  BOOL Render(HDC dc, int width, int height) const;
  void Release();

 private:
  ~CPicture();
  HBITMAP m_bitmap = nullptr;
  bool m_transparent = false;
  std::unique_ptr<CMetafile> m_metafile;
  std::vector<BYTE> m_jpeg;
  SIZE m_jpegSize{0, 0};
};

// A new picture of the bytes, or null when they are no picture this reader knows.
CPicture* PictureFromMemory(const void* bytes, std::size_t length);

// The bytes of a module's bitmap, icon or cursor resource; a bitmap comes without its file
// header, as the resource itself holds it. With a null buffer stores the size in *length and
// returns 1; with a buffer copies the bytes when *length is at least the size and returns 1,
// else 0; 0 when the resource is missing or cannot be read.
int ReadResourceBytes(LPCSTR name, LPCSTR type, HINSTANCE module, BYTE* buffer, DWORD* length);
