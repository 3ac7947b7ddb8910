#include "imaging/ImageFile.h"

CRgbImage* ReadImageFile(CImageFile* file) { return file->Read(); }

int WriteImageFile(CRgbImage* image, CImageFile* file) { return file->Write(image); }
