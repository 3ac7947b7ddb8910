#include <algorithm>
#include <unordered_set>

#include "platform/gdi/Icon.h"
#include "platform/gdi/Image.h"

using namespace gdi;

namespace {

struct ImageListObj {
  int cx = 0, cy = 0;
  UINT flags = 0;
  COLORREF bk = CLR_NONE;
  std::vector<Image> images;
};

std::unordered_set<ImageListObj*>& Lists() {
  static auto* t = new std::unordered_set<ImageListObj*>();
  return *t;
}

ImageListObj* LookupList(HIMAGELIST h) {
  std::lock_guard<std::recursive_mutex> g(TableLock());
  auto* o = reinterpret_cast<ImageListObj*>(h);
  return Lists().count(o) ? o : nullptr;
}

bool Masked(const ImageListObj* l) { return l->flags & ILC_MASK; }

// Cuts a strip of images from a bitmap, cx wide each.
int AddStrip(ImageListObj* l, BitmapObj* color, BitmapObj* mask, bool keyed, COLORREF key) {
  if (!color || color->width < l->cx) return -1;
  int first = static_cast<int>(l->images.size());
  int n = color->width / l->cx;
  std::uint32_t keyPx = ToPixel(key & 0xFFFFFF);
  for (int i = 0; i < n; ++i) {
    Image img = ImageFromBitmaps(color, Masked(l) ? mask : nullptr, i * l->cx, 0, l->cx, std::min(l->cy, color->height));
    if (img.h < l->cy) {
      img.px.resize(static_cast<std::size_t>(l->cx) * l->cy, 0);
      img.clear.resize(img.px.size(), 1);
      img.h = l->cy;
    }
    if ((l->flags & 0xFE) != ILC_COLOR32) {
      img.alpha = false;
      for (auto& p : img.px) p &= 0xFFFFFF;
    }
    if (keyed) {
      // Key-coloured pixels become transparent, and black in the image so the mask shows through.
      for (std::size_t k = 0; k < img.px.size(); ++k) {
        if ((img.px[k] & 0xFFFFFF) == keyPx) {
          img.clear[k] = Masked(l) ? 1 : 0;
          if (Masked(l)) img.px[k] &= 0xFF000000u;
        }
      }
    }
    l->images.push_back(std::move(img));
  }
  return n > 0 ? first : -1;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto* l = new ImageListObj();
  l->cx = cx;
  l->cy = cy;
  l->flags = flags;
  l->images.reserve(static_cast<std::size_t>(std::max(initial, 0)));
  std::lock_guard<std::recursive_mutex> g(TableLock());
  Lists().insert(l);
  return reinterpret_cast<HIMAGELIST>(l);
}

BOOL ImageList_Destroy(HIMAGELIST h) {
  std::lock_guard<std::recursive_mutex> g(TableLock());
  auto* l = reinterpret_cast<ImageListObj*>(h);
  if (!Lists().erase(l)) return FALSE;
  delete l;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST h) {
  ImageListObj* l = LookupList(h);
  return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
  ImageListObj* l = LookupList(h);
  if (!l || !cx || !cy) return FALSE;
  *cx = l->cx;
  *cy = l->cy;
  return TRUE;
}

int ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask) {
  ImageListObj* l = LookupList(h);
  if (!l) return -1;
  return AddStrip(l, LookupBitmap(image), LookupBitmap(mask), false, 0);
}

int ImageList_AddMasked(HIMAGELIST h, HBITMAP image, COLORREF key) {
  ImageListObj* l = LookupList(h);
  if (!l) return -1;
  return AddStrip(l, LookupBitmap(image), nullptr, true, key);
}

int ImageList_ReplaceIcon(HIMAGELIST h, int index, HICON icon) {
  ImageListObj* l = LookupList(h);
  const Image* src = IconImage(icon);
  if (!l || !src || index < -1 || index >= static_cast<int>(l->images.size())) return -1;
  Image img;
  img.w = l->cx;
  img.h = l->cy;
  img.alpha = src->alpha;
  img.px.resize(static_cast<std::size_t>(img.w) * img.h);
  img.clear.resize(img.px.size());
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      int sx = x * src->w / img.w, sy = y * src->h / img.h;
      img.At(x, y) = src->At(sx, sy);
      img.clear[static_cast<std::size_t>(y) * img.w + x] = src->Clear(sx, sy);
    }
  if (index == -1) {
    l->images.push_back(std::move(img));
    return static_cast<int>(l->images.size()) - 1;
  }
  l->images[static_cast<std::size_t>(index)] = std::move(img);
  return index;
}

BOOL ImageList_Replace(HIMAGELIST h, int index, HBITMAP image, HBITMAP mask) {
  ImageListObj* l = LookupList(h);
  if (!l || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  ImageListObj tmp = *l;
  tmp.images.clear();
  if (AddStrip(&tmp, LookupBitmap(image), LookupBitmap(mask), false, 0) < 0) return FALSE;
  l->images[static_cast<std::size_t>(index)] = std::move(tmp.images.front());
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST h, int index) {
  ImageListObj* l = LookupList(h);
  if (!l) return FALSE;
  if (index == -1) {
    l->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  l->images.erase(l->images.begin() + index);
  return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST h, int index, HDC hdc, int x, int y, int dx, int dy, COLORREF bk, COLORREF,
                      UINT style) {
  ImageListObj* l = LookupList(h);
  DcObj* dc = LookupDc(hdc);
  if (!l || !dc || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  const Image& img = l->images[static_cast<std::size_t>(index)];
  int w = dx > 0 ? std::min(dx, img.w) : img.w, hh = dy > 0 ? std::min(dy, img.h) : img.h;
  Image part = img;
  if (w != img.w || hh != img.h) {
    // DrawEx with a size draws that much of the image, not a scaled copy.
    part.w = w;
    part.h = hh;
    part.px.clear();
    part.clear.clear();
    for (int yy = 0; yy < hh; ++yy)
      for (int xx = 0; xx < w; ++xx) {
        part.px.push_back(img.At(xx, yy));
        part.clear.push_back(img.Clear(xx, yy));
      }
  }
  Canvas c(dc);
  if (style & ILD_MASK) {
    DrawImage(c, part, x, y, w, hh, DrawMode::kMaskOnly);
    return TRUE;
  }
  if (style & ILD_IMAGE) {
    DrawImage(c, part, x, y, w, hh, DrawMode::kImageOnly);
    return TRUE;
  }
  // Without a mask the whole cell is drawn; with one, ILD_NORMAL fills the cleared pixels
  // with the background colour unless that is CLR_NONE.
  COLORREF back = bk == CLR_DEFAULT ? l->bk : bk;
  if (!Masked(l)) {
    for (auto& k : part.clear) k = 0;
  }
  bool transparent = (style & ILD_TRANSPARENT) || back == CLR_NONE;
  DrawImage(c, part, x, y, w, hh, DrawMode::kNormal, transparent ? CLR_NONE : back);
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST h, int index, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(h, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

HICON ImageList_GetIcon(HIMAGELIST h, int index, UINT) {
  ImageListObj* l = LookupList(h);
  if (!l || index < 0 || index >= static_cast<int>(l->images.size())) return nullptr;
  return NewIcon(l->images[static_cast<std::size_t>(index)]);
}

COLORREF ImageList_SetBkColor(HIMAGELIST h, COLORREF bk) {
  ImageListObj* l = LookupList(h);
  if (!l) return CLR_NONE;
  COLORREF old = l->bk;
  l->bk = bk;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST h) {
  ImageListObj* l = LookupList(h);
  return l ? l->bk : CLR_NONE;
}
