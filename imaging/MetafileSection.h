// A 32-bit top-down bitmap of w x h pixels, cleared, selected into a context of its own: where
// the player sets pixels itself before the layer carries them onto the target.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"

class CMetafileSection {
 public:
  CMetafileSection(HDC like, int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!m_bitmap || !bits) return;
    // The layer's sections start cleared.
    m_pixels = static_cast<std::uint32_t*>(bits);
    m_dc = ::CreateCompatibleDC(like);
    m_old = ::SelectObject(m_dc, m_bitmap);
  }
  ~CMetafileSection() {
    if (m_dc) {
      ::SelectObject(m_dc, m_old);
      ::DeleteDC(m_dc);
    }
    if (m_bitmap) ::DeleteObject(m_bitmap);
  }
  CMetafileSection(const CMetafileSection&) = delete;
  CMetafileSection& operator=(const CMetafileSection&) = delete;

  bool Made() const { return m_dc != nullptr; }
  HDC Dc() const { return m_dc; }
  // Pixels as 0xAARRGGBB, rows top first.
  std::uint32_t* Pixels() const { return m_pixels; }

 private:
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  std::uint32_t* m_pixels = nullptr;
};
