#include "imaging/Metafile.h"

#include "imaging/EmfFile.h"
#include "imaging/WmfFile.h"

std::unique_ptr<CMetafile> CMetafile::Read(const BYTE* bytes, std::size_t length) {
  if (CEmfFile::Claims(bytes, length)) return CEmfFile::Read(bytes, length);
  if (CWmfFile::Claims(bytes, length)) return CWmfFile::Read(bytes, length);
  return nullptr;
}
