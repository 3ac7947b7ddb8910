// Access to an initialisation file in the program folder.
#pragma once

#include <string>

#include "platform/base/Types.h"

class CIniFile {
 public:
  static constexpr int kMissing = -100;
  static constexpr int kStringSize = 255;  // output buffer of GetString, terminator included

  CIniFile() = default;
  virtual ~CIniFile() = default;

  // The key's integer value; kMissing when the key or the file is missing.
  int GetInt(const char* section, const char* key, const char* fileName) const;
  // Copies the value (at most kStringSize bytes with the terminator) into out; "" when missing.
  void GetString(const char* section, const char* key, const char* fileName, char* out) const;
  // The same into a buffer of outSize bytes, for values such as paths that may be longer.
  void GetString(const char* section, const char* key, const char* fileName, char* out, int outSize) const;
  // The whole value, however long (a list of names, say); "" when missing.
  std::string GetLongString(const char* section, const char* key, const char* fileName) const;
  // Note the order: key first, then section. FALSE when the write did not reach the file.
  BOOL WriteInt(const char* key, const char* section, const char* fileName, int value) const;
  BOOL WriteString(const char* section, const char* key, const char* fileName, const char* value) const;

  // Told of every write that does not reach its file, with the platform's error, so that the
  // program can tell the user whatever the writer; null tells nobody.
  using WriteFailureReport = void (*)(DWORD error);
  static void SetWriteFailureReport(WriteFailureReport report);

 private:
  static std::string PathOf(const char* fileName);
  static BOOL Reported(BOOL written);
};
