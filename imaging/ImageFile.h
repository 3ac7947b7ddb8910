// An image file that reads into and writes from the 24-bit image.
#pragma once

#include "imaging/RgbImage.h"

class CImageFile {
 public:
  // A new image owned by the caller, or null.
  virtual CRgbImage* Read() = 0;
  virtual int Write(CRgbImage* image) = 0;

 protected:
  ~CImageFile() = default;
};

CRgbImage* ReadImageFile(CImageFile* file);
int WriteImageFile(CRgbImage* image, CImageFile* file);
