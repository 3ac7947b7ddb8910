// What the main window asks of particular pages. A page class takes on the port of its role; the
// main window finds a page's ports by asking the page object for them, so neither includes the
// other's class and a page missing from the build leaves its port unserved.
#pragma once

#include "platform/Platform.h"

class MixSession;
class mydrawview;

// The produced-advertisement page.
class IProducedAdsPort {
 public:
  virtual ~IProducedAdsPort() = default;
  // Adds a produced MP3 to the list; its result is not used.
  virtual int AddProducedAd(const char* path) = 0;
  // Makes list entry `index` the voice of the mix; the keys stay where they are.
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

// The mix-output page: it shows, plays and encodes the mix of the session the main window gives
// it, sets the session's parameters, and holds the file its next encoding writes.
class IMixOutputPort {
 public:
  virtual ~IMixOutputPort() = default;
  // Given before the page's window is made; the session outlives the page.
  virtual void UseSession(MixSession& session) = 0;
  // The session's mix was built anew: the page's view shows it.
  virtual void ShowMix() = 0;
  virtual void SetOutputPath(const char* path) = 0;
  virtual CString OutputPath() const = 0;
  // A playback or encoding of the mix is under way (or starting): the session's mix is being read.
  virtual bool IsRunning() const = 0;
};

// The music page and the produced-advertisement page: the track each gives the mix (the music and
// the voice), and the gain of the mix parameters that their own playback applies.
class IMixSourcePort {
 public:
  virtual ~IMixSourcePort() = default;
  // The page's current waveform view; null when none is shown.
  virtual mydrawview* CurrentView() const = 0;
  virtual void SetMixGain(double factor) = 0;
};
