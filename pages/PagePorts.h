// What the main window asks of particular pages. A page class takes on the port of its role; the
// main window finds a page's ports by asking the page object for them, so neither includes the
// other's class and a page missing from the build leaves its port unserved.
#pragma once

#include "platform/Platform.h"

// The produced-advertisement page.
class IProducedAdsPort {
 public:
  virtual ~IProducedAdsPort() = default;
  // Adds a produced MP3 to the list; its result is not used.
  virtual int AddProducedAd(const char* path) = 0;
  // Makes list entry `index` the voice of the mix.
  virtual void SelectAsVoice(int index) = 0;
  virtual int ProducedAdCount() const = 0;
};

// The speech page: the text the main window speaks or renders.
class ISpeechTextPort {
 public:
  virtual ~ISpeechTextPort() = default;
  virtual CString SpeechText() const = 0;
  // A clip the main window rendered from the text into a WAV file.
  virtual void TakeSpeechClip(const char* path) = 0;
};

// The mix-output page: the file its next encoding writes.
class IMixOutputPort {
 public:
  virtual ~IMixOutputPort() = default;
  virtual void SetOutputPath(const char* path) = 0;
  virtual CString OutputPath() const = 0;
};
