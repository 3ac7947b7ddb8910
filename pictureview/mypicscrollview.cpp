#include "pictureview/mypicscrollview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/PrivateNotify.h"
#include "imaging/JpegFile.h"
#include "imaging/JpegMemory.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"
#include "program/Notify.h"

IMPLEMENT_DYNCREATE(mypicscrollview, CScrollView)

BEGIN_MESSAGE_MAP(mypicscrollview, CScrollView)
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(WM_PRIVATE_NOTIFY, OnPrivateNotify)
END_MESSAGE_MAP()

// What a loading thread hands to the view's thread.
struct mypicscrollview::Loaded {
  std::unique_ptr<CRgbImage> image;
  const char* pictureId;
  const char* path;
};

namespace {

// A picture file larger than this is no picture the program shows.
constexpr std::size_t kMaxPictureFileBytes = 64u << 20;

}  // namespace

mypicscrollview::mypicscrollview() = default;
mypicscrollview::~mypicscrollview() = default;

// The picture is decoded quietly, on whatever thread loads it (the download's worker among them):
// a file that is no JPEG is traced by the caller, never shown in a box.
std::unique_ptr<CRgbImage> mypicscrollview::DecodePicture(const char* path) {
  std::vector<BYTE> bytes;
  if (PlatformFile file = PlatformOpenFile(path, "rb")) {
    BYTE chunk[16384];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0 && bytes.size() < kMaxPictureFileBytes)
      bytes.insert(bytes.end(), chunk, chunk + n);
  }
  UINT width = 0, height = 0;
  BYTE* rgb = DecodeJpegMemoryQuietly(bytes.data(), bytes.size(), &width, &height);
  if (!rgb) return nullptr;
  JpegFile::SwapRedBlue(rgb, width, height);
  UINT rowBytes = 0;
  BYTE* padded = JpegFile::PadRows(rgb, width, height, &rowBytes);
  delete[] rgb;
  if (!padded) return nullptr;
  JpegFile::FlipRows(padded, rowBytes, height);
  auto image = std::make_unique<CRgbImage>(static_cast<int>(width), static_cast<int>(height), 0);
  // The rows were flipped for a bottom-up bitmap; the image is top-down, so they go back in order.
  const std::size_t copied = std::min<std::size_t>(rowBytes, static_cast<std::size_t>(image->stride));
  for (UINT i = 0; i < height; ++i) {
    std::memcpy(image->Row(static_cast<int>(i)), padded + static_cast<std::size_t>(height - 1 - i) * rowBytes,
                copied);
  }
  delete[] padded;
  return image;
}

BOOL mypicscrollview::LoadPicture() { return ShowPictureFile(m_szPictureId, m_szPicturePath); }

BOOL mypicscrollview::ShowPictureFile(const char* pictureId, const char* path) {
  std::unique_ptr<CRgbImage> image = DecodePicture(path);
  if (!image) {
    ORV_TRACE_WARN("picture", "%s does not decode", path);
    return FALSE;
  }
  Loaded loaded{std::move(image), pictureId, path};
  // Sent, so the view changes on its own thread while the painting cannot run.
  return ::SendMessageA(m_hWnd, WM_PRIVATE_NOTIFY, PN_PICTURE_LOADED, reinterpret_cast<LPARAM>(&loaded)) != 0;
}

LRESULT mypicscrollview::OnPrivateNotify(WPARAM code, LPARAM detail) {
  if (code != PN_PICTURE_LOADED) return 0;
  auto* loaded = reinterpret_cast<Loaded*>(detail);
  return Show(std::move(loaded->image), loaded->pictureId, loaded->path);
}

BOOL mypicscrollview::Show(std::unique_ptr<CRgbImage> image, const char* pictureId, const char* path) {
  if (pictureId != m_szPictureId) std::snprintf(m_szPictureId, sizeof m_szPictureId, "%s", pictureId);
  if (path != m_szPicturePath) std::snprintf(m_szPicturePath, sizeof m_szPicturePath, "%s", path);
  ShowWindow(SW_SHOW);
  m_nWidth = image->width;
  m_nHeight = image->height;
  m_nRowBytes = image->stride;
  m_pImage = std::move(image);
  Invalidate(TRUE);
  return TRUE;
}

void mypicscrollview::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  SetScrollSizes(MM_TEXT, CSize(100, 100));
}

BOOL mypicscrollview::OnScroll(UINT scrollCode, UINT position, BOOL doScroll) {
  return CScrollView::OnScroll(scrollCode, position, doScroll);
}

void mypicscrollview::OnDraw(CDC* dc) {
  if (!m_pImage) return;
  const RECT whole{0, 0, m_nWidth, m_nHeight};
  CRgbImage::DrawStretched(dc->GetSafeHdc(), &whole, m_pImage.get(), 0, 0);
}

void mypicscrollview::OnLButtonDown(UINT flags, CPoint point) {
  const CPoint scrolled = GetScrollPosition();
  if (point.x + scrolled.x < m_nWidth && point.y + scrolled.y < m_nHeight) {
    HDC dc = ::GetDC(m_hWnd);
    m_crPicked = ::GetPixel(dc, point.x, point.y);
    ::ReleaseDC(m_hWnd, dc);
    SendPrivateNotify(m_hOwner, PN_PICTURE_CLICKED, 0);
  }
  CScrollView::OnLButtonDown(flags, point);
}
