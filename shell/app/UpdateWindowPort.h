// The window that offers an update and shows its download. The update work plugs its dialog in
// through CreateUpdateWindow; until then the program has none and makes no offer.
#pragma once

#include <memory>

#include "platform/base/Types.h"

class IUpdateWindow {
 public:
  virtual ~IUpdateWindow() = default;  // destroys the window
  virtual void Offer(const char* archiveUrl, int currentVersion, int latestVersion) = 0;
  virtual void OnLength(LPARAM totalBytes) = 0;
  virtual void OnProgress(LPARAM bytesSoFar) = 0;
  virtual void OnResult(LPARAM result) = 0;
};

// Created hidden at start-up; null while the program has no update window.
std::unique_ptr<IUpdateWindow> CreateUpdateWindow();
