// The main window's picture: a JPEG from the picture folder shown in a scroll view over the
// placeholder control. A click on the picture reports the colour under the pointer.
#pragma once

#include <memory>

#include "imaging/RgbImage.h"
#include "platform/Platform.h"

class mypicscrollview : public CScrollView {
  DECLARE_DYNCREATE(mypicscrollview)

 public:
  static constexpr int kTextSize = 512;

  mypicscrollview();
  ~mypicscrollview() override;

  // Loads the JPEG named by the picture path and shows it; a file that does not decode leaves the
  // view as it was. FALSE then.
  BOOL LoadPicture();
  // Loads and shows a downloaded picture, recording its id and path with it. Callable from any
  // thread: the decoding runs on the caller's, the view changes on its own.
  BOOL ShowPictureFile(const char* pictureId, const char* path);
  // The picture in the orientation of the file, pixels as blue, green, red, at the smallest of the
  // decoder's scales that still covers `shown` (pictures smaller than that at their own size), of
  // which only the top-left corner that `shown` holds is decoded and kept: the view never shows
  // more. Null when none decodes.
  static std::unique_ptr<CRgbImage> DecodePicture(const char* path, SIZE shown);
  // What the view can show: its client area, or the scroll range where that is larger.
  SIZE ShownSize() const;

  const char* PictureId() const { return m_szPictureId; }
  const CRgbImage* Image() const { return m_pImage.get(); }

  HWND m_hOwner = nullptr;  // receives PN_PICTURE_CLICKED
  char m_szPicturePath[kTextSize] = "";
  char m_szPictureId[kTextSize] = "";
  COLORREF m_crPicked = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nRowBytes = 0;

  void OnInitialUpdate() override;
  BOOL OnScroll(UINT scrollCode, UINT position, BOOL doScroll = TRUE) override;

 protected:
  void OnDraw(CDC* dc) override;
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg LRESULT OnPrivateNotify(WPARAM code, LPARAM detail);
  DECLARE_MESSAGE_MAP()

 private:
  struct Loaded;
  BOOL Show(std::unique_ptr<CRgbImage> image, const char* pictureId, const char* path);

  std::unique_ptr<CRgbImage> m_pImage;
};
