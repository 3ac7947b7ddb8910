// A metafile picture: its records checked once when it is read, then played at any size.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/gdi/Gdi.h"

class CMetafilePlayer;

class CMetafile {
 public:
  virtual ~CMetafile() = default;
  // The picture's size in 0.01 mm.
  virtual SIZE Himetric() const = 0;
  // Draws the picture into (0, 0, width, height) of the context; records that draw nothing on this
  // platform (palettes, comments, escapes) are passed over.
  virtual void Play(HDC dc, int width, int height) const = 0;

  // Windows metafiles (placeable or not) and enhanced metafiles; null for other or damaged bytes.
  static std::unique_ptr<CMetafile> Read(const BYTE* bytes, std::size_t length);
};
