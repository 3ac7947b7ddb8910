// Downloads and uploads of whole files, with notices to the main window.
#pragma once

#include <atomic>

#include "platform/base/Types.h"

class CHttpFile;

class CHttpTransfer {
 public:
  CHttpTransfer() = default;
  virtual ~CHttpTransfer() = default;

  // 1 when the whole file arrived; PN_UPDATE_LENGTH, PN_UPDATE_PROGRESS and PN_UPDATE_RESULT
  // (1 to 6) go to the main window.
  int DownloadToFile(const char* url, const char* path);
  int UrlExists(const char* url);
  int PutFile(const char* url, const char* path);
  int DeleteUrl(const char* url);
  int SendFileBody(CHttpFile* request, const char* path);

  // Set, it breaks a running request off at once; the request then fails.
  const std::atomic<bool>* m_pCancel = nullptr;
};
