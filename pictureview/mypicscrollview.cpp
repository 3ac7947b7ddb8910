#include "pictureview/mypicscrollview.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "common/PrivateNotify.h"
#include "imaging/JpegMemory.h"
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

// The rows of the decoded picture are the image's own, as much of them as the view can show (a side
// of 0: all of that side).
class ImageTarget : public JpegTarget {
 public:
  ImageTarget(UINT shownWidth, UINT shownHeight)
      : JpegTarget(Layout::kBgr), shownWidth_(shownWidth), shownHeight_(shownHeight) {}
  void Keep(UINT* width, UINT* height) override {
    if (shownWidth_ != 0 && shownWidth_ < *width) *width = shownWidth_;
    if (shownHeight_ != 0 && shownHeight_ < *height) *height = shownHeight_;
  }
  BYTE* Rows(UINT width, UINT height, std::size_t* stride) override {
    try {
      image_ = std::make_unique<CRgbImage>(static_cast<int>(width), static_cast<int>(height), 0);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    *stride = static_cast<std::size_t>(image_->stride);
    return image_->pixels;
  }
  std::unique_ptr<CRgbImage> Take() { return std::move(image_); }

 private:
  UINT shownWidth_, shownHeight_;
  std::unique_ptr<CRgbImage> image_;
};

}  // namespace

mypicscrollview::mypicscrollview() = default;
mypicscrollview::~mypicscrollview() = default;

// The picture is decoded quietly, on whatever thread loads it (the download's worker among them):
// a file that is no JPEG is traced by the caller, never shown in a box.
std::unique_ptr<CRgbImage> mypicscrollview::DecodePicture(const char* path, SIZE shown) {
  const auto side = [](LONG n) { return static_cast<UINT>(n > 0 ? n : 0); };
  ImageTarget target(side(shown.cx), side(shown.cy));
  if (!DecodeJpegFileInto(path, side(shown.cx), side(shown.cy), &target)) return nullptr;
  return target.Take();
}

SIZE mypicscrollview::ShownSize() const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const CSize total = GetTotalSize();
  return {std::max<LONG>(client.right, total.cx), std::max<LONG>(client.bottom, total.cy)};
}

BOOL mypicscrollview::LoadPicture() { return ShowPictureFile(m_szPictureId, m_szPicturePath); }

BOOL mypicscrollview::ShowPictureFile(const char* pictureId, const char* path) {
  std::unique_ptr<CRgbImage> image = DecodePicture(path, ShownSize());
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
