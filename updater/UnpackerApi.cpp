#include "updater/UnpackerApi.h"

#include "updater/ArchiveUnpacker.h"

int g_nUnpackerResult = kUnpackOk;

namespace {

constexpr int kReaderKind = 1;

int Report(int result) {
  g_nUnpackerResult = result;
  return result;
}

// The handle's check result, or 0 when the handle can be used.
int CheckHandle(const UnpackerHandle* handle) {
  if (!handle) return kUnpackBadArgument;
  if (handle->kind != kReaderKind || !handle->unpacker) return kUnpackNotAnUnpacker;
  return kUnpackOk;
}

}  // namespace

UnpackerHandle* UnpackerCreate(const void* source, std::size_t size, int kind, const char* password) {
  auto* unpacker = new ArchiveUnpacker(password);
  const int result = unpacker->Open(source, size, kind);
  Report(result);
  if (result != kUnpackOk) {
    delete unpacker;
    return nullptr;
  }
  return new UnpackerHandle{kReaderKind, unpacker};
}

UnpackerHandle* UnpackerOpen(const char* fileName, const char* password) {
  return UnpackerCreate(fileName, 0, kInputFileName, password);
}

int UnpackerSetBaseDir(UnpackerHandle* handle, const char* folder) {
  if (const int bad = CheckHandle(handle)) return Report(bad);
  handle->unpacker->SetBaseDir(folder);
  return Report(kUnpackOk);
}

int UnpackerGetEntry(UnpackerHandle* handle, int index, UnpackerEntry* entry) {
  if (const int bad = CheckHandle(handle)) return Report(bad);
  if (!entry) return Report(kUnpackBadArgument);
  entry->index = 0;
  entry->name[0] = entry->name[1] = entry->name[2] = entry->name[3] = 0;
  entry->uncompressedSize = 0;
  return Report(handle->unpacker->GetEntry(index, entry));
}

int UnpackerExtractTo(UnpackerHandle* handle, int index, void* target, std::size_t length, int kind) {
  if (const int bad = CheckHandle(handle)) return Report(bad);
  return Report(handle->unpacker->Extract(index, target, length, kind));
}

int UnpackerExtract(UnpackerHandle* handle, int index, const char* fileName) {
  return UnpackerExtractTo(handle, index, const_cast<char*>(fileName), 0, kExtractToFile);
}

int UnpackerClose(UnpackerHandle* handle) {
  if (const int bad = CheckHandle(handle)) return Report(bad);
  const int result = handle->unpacker->Close();
  delete handle->unpacker;
  delete handle;
  return Report(result);
}
