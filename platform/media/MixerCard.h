// One sound card's mixer as a list of simple elements, the shape ALSA's simple mixer gives it:
// the mixer API builds its recording lines from this view. The system's cards come from ALSA;
// a program without a card (or a test) can put its own cards in their place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Types.h"

struct MixerElement {
  std::string name;
  // Capture volume and its raw range, over one or two capture channels.
  bool captureVolume = false;
  long volumeMin = 0;
  long volumeMax = 0;
  int channels = 1;
  // A capture switch: the element records while it is on.
  bool captureSwitch = false;
  // An enumerated capture source: exactly one of its items records.
  bool captureEnum = false;
  std::vector<std::string> items;
};

class PLATFORM_API MixerCard {
 public:
  virtual ~MixerCard() = default;
  virtual const std::vector<MixerElement>& Elements() const = 0;
  // element: an index into Elements(). False when the card refuses the call.
  virtual bool GetVolume(size_t element, int channel, long* value) = 0;
  virtual bool SetVolume(size_t element, int channel, long value) = 0;
  virtual bool GetSwitch(size_t element, bool* on) = 0;
  virtual bool SetSwitch(size_t element, bool on) = 0;
  virtual bool GetItem(size_t element, unsigned* item) = 0;
  virtual bool SetItem(size_t element, unsigned item) = 0;
};

using MixerCardList = std::vector<std::shared_ptr<MixerCard>>;

// Every card the mixer API sees, in device order; opened afresh on each call.
PLATFORM_API MixerCardList MixerOpenCards();
// From now on the mixer API sees these cards instead of the system's (an empty list: none).
PLATFORM_API void MixerUseCards(MixerCardList cards);
// Back to the system's cards.
PLATFORM_API void MixerUseSystemCards();
