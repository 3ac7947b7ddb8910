// The pieces metafile record tests are made of: records written from their formats, the points
// a case checks, and the run that plays a case onto a bitmap, checks it and saves its picture and
// file to test-artifacts/ (the files seed the metafile fuzz targets).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "MetafileWriter.h"
#include "imaging/Metafile.h"
#include "platform/gdi/Gdi.h"

namespace metafile_cases {

using namespace metafile_writer;

constexpr COLORREF kBack = RGB(1, 2, 3);
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Pictures of 100 x 50 and 100 x 100 pixels on the 96 dpi reference device, in 0.01 mm.
constexpr int kFrame100 = 2646, kFrame50 = 1323;
constexpr std::uint32_t kNullPen = 0x80000008u, kNullBrush = 0x80000005u;

// --- enhanced metafile pieces ---

inline EmfWriter& Brush(EmfWriter& e, std::uint32_t slot, COLORREF c) {
  return e.Record(39, {slot, BS_SOLID, c, 0}).Record(37, {slot});
}
inline EmfWriter& Pen(EmfWriter& e, std::uint32_t slot, int width, COLORREF c) {
  return e.Record(38, {slot, PS_SOLID, static_cast<std::uint32_t>(width), 0, c}).Record(37, {slot});
}
inline EmfWriter& Box(EmfWriter& e, std::uint32_t type, int l, int t, int r, int b) {
  return e.Raw(type, Fields().I32(l).I32(t).I32(r).I32(b));
}
inline EmfWriter& Rotate(EmfWriter& e, double degrees, float cx, float cy) {
  const float c = static_cast<float>(std::cos(degrees * M_PI / 180)),
              s = static_cast<float>(std::sin(degrees * M_PI / 180));
  return e.Raw(35, Fields().F32(c).F32(s).F32(-s).F32(c).F32(cx).F32(cy));
}
// A font of `height` pixels with the face name given; `flags` are the LOGFONT's italic, underline,
// strike-out and character set bytes, the italic flag lowest.
inline EmfWriter& Font(EmfWriter& e, std::uint32_t slot, int height, const std::u16string& face,
                       std::uint32_t flags = 0) {
  Fields f;
  f.U32(slot).I32(height).I32(0).I32(0).I32(0).I32(FW_NORMAL).U32(flags).U32(0);
  for (std::size_t i = 0; i < 32; ++i) f.U16(i < face.size() ? face[i] : 0);
  return e.Raw(82, f).Record(37, {slot});
}
// ExtTextOutW at (x, y) with per-character advances when given (pairs of across and up with
// ETO_PDY among the options).
inline EmfWriter& TextW(EmfWriter& e, int x, int y, const std::u16string& text,
                        const std::vector<int>& dx = {}, std::uint32_t options = 0) {
  const std::uint32_t fixed = 76, chars = static_cast<std::uint32_t>(text.size());
  const std::uint32_t stringBytes = (2 * chars + 3) / 4 * 4;
  Fields f;
  f.U32(0).U32(0).U32(0).U32(0).U32(1).F32(0).F32(0).I32(x).I32(y).U32(chars).U32(fixed).U32(options);
  f.U32(0).U32(0).U32(0).U32(0).U32(dx.empty() ? 0 : fixed + stringBytes);
  for (char16_t c : text) f.U16(c);
  f.Pad4();
  for (int d : dx) f.I32(d);
  return e.Raw(84, f);
}
// A bitmap record's DIB fields (offsets, sizes) with the DIB behind the fixed part. The writer's Dib
// goes by its full name: a test source compiled in one batch with this header may have one of its own.
inline Fields& DibFields(Fields& f, std::uint32_t fixed, const metafile_writer::Dib& d) {
  const auto info = static_cast<std::uint32_t>(d.info.size()),
             bits = static_cast<std::uint32_t>(d.bits.size());
  return f.U32(fixed).U32(info).U32(fixed + info).U32(bits);
}
inline std::vector<std::uint32_t> Quadrants(int side, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                            std::uint32_t d) {
  std::vector<std::uint32_t> px;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      px.push_back(y < side / 2 ? (x < side / 2 ? a : b) : (x < side / 2 ? c : d));
  return px;
}
// A brush of the DIB's pattern in the slot, selected.
inline EmfWriter& PatternBrush(EmfWriter& e, std::uint32_t slot, const metafile_writer::Dib& d) {
  Fields f;
  f.U32(slot).U32(DIB_RGB_COLORS);
  DibFields(f, 32, d).Raw(d.info).Raw(d.bits);
  return e.Raw(94, f).Record(37, {slot});
}
// Region data: the header and the rectangles.
inline Fields Region(const std::vector<RECT>& rects) {
  Fields f;
  f.U32(32)
      .U32(1)
      .U32(static_cast<std::uint32_t>(rects.size()))
      .U32(static_cast<std::uint32_t>(16 * rects.size()));
  f.U32(0).U32(0).U32(0).U32(0);
  for (const RECT& r : rects) f.I32(r.left).I32(r.top).I32(r.right).I32(r.bottom);
  return f;
}

// --- Windows metafile pieces ---

inline WmfWriter Wmf100() {
  WmfWriter w;
  w.Objects(8).Record(0x020B, {0, 0}).Record(0x020C, {100, 100});
  return w;
}
inline WmfWriter& WmfBrush(WmfWriter& w, COLORREF c, int slot) {
  return w.Record(0x02FC, {BS_SOLID, static_cast<int>(c & 0xFFFF), static_cast<int>(c >> 16), 0})
      .Record(0x012D, {slot});
}
inline WmfWriter& WmfPen(WmfWriter& w, int style, int width, COLORREF c, int slot) {
  return w.Record(0x02FA, {style, width, 0, static_cast<int>(c & 0xFFFF), static_cast<int>(c >> 16)})
      .Record(0x012D, {slot});
}
// A device-dependent 1-bit bitmap of 16 x 16: the left half 0 bits, the right half 1 bits.
inline Fields& HalfBitmap16(Fields& f) {
  f.U16(0).U16(16).U16(16).U16(2).U16(0x0101);
  for (int y = 0; y < 16; ++y) f.U16(0xFF00);  // bytes 0x00, 0xFF: left half 0
  return f;
}
// A region object of one scan with the spans given, rows top to bottom.
inline Fields& WmfRegion(Fields& f, int top, int bottom, const std::vector<std::pair<int, int>>& spans) {
  const int scanWords = 4 + 2 * static_cast<int>(spans.size());
  f.U16(0)
      .U16(6)
      .U32(0)
      .U16(static_cast<std::uint32_t>(22 + 2 * scanWords))
      .U16(1)
      .U16(static_cast<std::uint32_t>(2 * spans.size()));
  f.U16(static_cast<std::uint32_t>(spans.front().first)).U16(static_cast<std::uint32_t>(top));
  f.U16(static_cast<std::uint32_t>(spans.back().second)).U16(static_cast<std::uint32_t>(bottom));
  f.U16(static_cast<std::uint32_t>(2 * spans.size()))
      .U16(static_cast<std::uint32_t>(top))
      .U16(static_cast<std::uint32_t>(bottom));
  for (const auto& [l, r] : spans) f.U16(static_cast<std::uint32_t>(l)).U16(static_cast<std::uint32_t>(r));
  return f.U16(static_cast<std::uint32_t>(2 * spans.size()));
}

// An Arial of the height, width and escapement given, created as object 0 and selected.
inline WmfWriter& WmfArial(WmfWriter& w, int height, int width = 0, int escapement = 0) {
  w.Raw(0x02FB, Fields()
                    .U16(static_cast<std::uint32_t>(height))
                    .U16(static_cast<std::uint32_t>(width))
                    .U16(static_cast<std::uint32_t>(escapement))
                    .U16(static_cast<std::uint32_t>(escapement))
                    .U16(FW_NORMAL)
                    .U32(0)
                    .U32(0)
                    .Raw({'A', 'r', 'i', 'a', 'l', 0})
                    .Get());
  return w.Record(0x012D, {0});
}

// A picture of 100 x 50 with a red Arial of the height and width given selected, drawn transparently.
inline WmfWriter WmfTextSetup(int height, int width) {
  WmfWriter w;
  w.Record(0x020B, {0, 0})
      .Record(0x020C, {50, 100})
      .Record(0x0209, {0x00FF, 0})
      .Record(0x0102, {TRANSPARENT});
  WmfArial(w, height, width);
  return w;
}

// The pixels of a picture played at its own size onto black, rows top to bottom.
inline std::vector<COLORREF> Played(const Bytes& bytes) {
  const auto picture = CMetafile::Read(bytes.data(), bytes.size());
  EXPECT_NE(picture, nullptr);
  if (!picture) return {};
  const SIZE hm = picture->Himetric();
  const int w = static_cast<int>((hm.cx * 96 + 1270) / 2540),
            h = static_cast<int>((hm.cy * 96 + 1270) / 2540);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(w, h, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  picture->Play(dc, w, h);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  return pixels;
}

// --- the cases ---

// A pixel with the colour it must have, within `tolerance` on each channel.
struct Probe {
  int x, y;
  COLORREF want;
  int tolerance = 0;
};
// A box that must (or must not) hold at least one pixel of a colour: where text lands.
struct Ink {
  RECT box;
  COLORREF colour;
  bool present;
};
struct Case {
  const char* name;
  const char* file;
  std::function<Bytes()> bytes;
  std::vector<Probe> probes;
  std::vector<Ink> ink = {};
  // Whether the picture and the file go to test-artifacts/.
  bool save = true;
};

inline std::string ArtifactDir() {
  const std::string dir = std::string(ORV_BIN_DIR) + "/../test-artifacts";
  std::filesystem::create_directories(dir);
  return dir;
}

inline bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

inline void PlayCase(const Case& c) {
  SCOPED_TRACE(c.name);
  const Bytes bytes = c.bytes();
  const auto picture = CMetafile::Read(bytes.data(), bytes.size());
  ASSERT_NE(picture, nullptr);
  const SIZE hm = picture->Himetric();
  const int w = static_cast<int>((hm.cx * 96 + 1270) / 2540),
            h = static_cast<int>((hm.cy * 96 + 1270) / 2540);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(w, h, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  HBRUSH back = CreateSolidBrush(kBack);
  const RECT all{0, 0, w, h};
  FillRect(dc, &all, back);
  DeleteObject(back);
  picture->Play(dc, w, h);
  for (const Probe& p : c.probes) {
    const COLORREF got = GetPixel(dc, p.x, p.y);
    EXPECT_TRUE(Near(got, p.want, p.tolerance))
        << "at " << p.x << "," << p.y << ": " << std::hex << got << " for " << p.want;
  }
  for (const Ink& ink : c.ink) {
    bool found = false;
    for (LONG y = ink.box.top; y < ink.box.bottom && !found; ++y)
      for (LONG x = ink.box.left; x < ink.box.right && !found; ++x) found = GetPixel(dc, x, y) == ink.colour;
    EXPECT_EQ(found, ink.present) << "in " << ink.box.left << "," << ink.box.top << " - " << ink.box.right
                                  << "," << ink.box.bottom;
  }
  SelectObject(dc, old);
  // The picture and the file beside it (the files seed the metafile fuzz targets).
  if (!c.save) {
    DeleteObject(bmp);
    DeleteDC(dc);
    return;
  }
  const std::string base = ArtifactDir() + "/metafile-" + c.file;
  EXPECT_TRUE(GdiSaveBitmapPng(bmp, (base + ".png").c_str()));
  const bool enhanced = bytes.size() > 44 && std::string(bytes.begin() + 40, bytes.begin() + 44) == " EMF";
  std::ofstream(base + (enhanced ? ".emf" : ".wmf"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  DeleteObject(bmp);
  DeleteDC(dc);
}

}  // namespace metafile_cases
