#include "ZipBuilder.h"

#include <minizip/zip.h>

namespace {

unsigned long DefaultAttributes(const ZipItem& item) {
  const bool folder = !item.name.empty() && (item.name.back() == '/' || item.name.back() == '\\');
  if (item.host == 3) return (folder ? 040755ul : 0100644ul) << 16;
  return folder ? 0x10ul : 0x20ul;
}

}  // namespace

bool WriteZip(const std::string& path, const std::vector<ZipItem>& items) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const ZipItem& item : items) {
    zip_fileinfo info{};
    info.dosDate = (static_cast<uLong>(item.dosDate) << 16) | item.dosTime;
    info.external_fa = item.externalAttributes ? item.externalAttributes : DefaultAttributes(item);
    const void* extra = item.localExtra.empty() ? nullptr : item.localExtra.data();
    ok = ok && zipOpenNewFileInZip4_64(zip, item.name.c_str(), &info, extra,
                                       static_cast<uInt>(item.localExtra.size()), nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                       Z_DEFAULT_STRATEGY, nullptr, 0, item.host << 8, 0, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, item.data.data(), static_cast<unsigned>(item.data.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}
