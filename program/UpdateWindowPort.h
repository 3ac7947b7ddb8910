// The window that offers an update and shows its download (the update dialog, programupdate/).
#pragma once

#include <memory>

#include "platform/base/Types.h"

class IUpdateWindow {
 public:
  virtual ~IUpdateWindow() = default;  // destroys the window
  // archiveSha256: the digest the verified announcement gives for the archive.
  virtual void Offer(const char* archiveUrl, const char* archiveSha256, int currentVersion, int latestVersion) = 0;
  virtual void OnLength(LPARAM totalBytes) = 0;
  virtual void OnProgress(LPARAM bytesSoFar) = 0;
  virtual void OnResult(LPARAM result) = 0;
};

// Created hidden at start-up; null when the dialog cannot be created.
std::unique_ptr<IUpdateWindow> CreateUpdateWindow();
