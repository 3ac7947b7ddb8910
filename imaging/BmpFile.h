// BMP files: 8-bit palette or 24-bit pixels in, 24-bit pixels out.
#pragma once

#include "imaging/ImageFile.h"
#include "platform/base/CString.h"

class CBmpFile : public CImageFile {
 public:
  explicit CBmpFile(const char* path) : path_(path) {}
  virtual ~CBmpFile() = default;

  CRgbImage* Read() override;
  // The result of closing the file: 0 on success, nonzero when it could not be created or written.
  int Write(CRgbImage* image) override;

 private:
  CString path_;
};
