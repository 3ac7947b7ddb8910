// A sound card's mixer held in memory, in place of ALSA's, for tests of the mixer and its callers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/MixerCard.h"

class FakeMixerCard : public MixerCard {
 public:
  explicit FakeMixerCard(std::vector<MixerElement> elements) : elements_(std::move(elements)) {
    for (size_t i = 0; i < elements_.size(); ++i) {
      volumes_[i] = {elements_[i].volumeMin, elements_[i].volumeMin};
    }
  }

  const std::vector<MixerElement>& Elements() const override { return elements_; }
  bool GetVolume(size_t e, int channel, long* value) override {
    if (!Valid(e) || !elements_[e].captureVolume) return false;
    *value = volumes_[e][channel == 1 ? 1 : 0];
    return true;
  }
  bool SetVolume(size_t e, int channel, long value) override {
    if (!Valid(e) || !elements_[e].captureVolume) return false;
    if (value < elements_[e].volumeMin || value > elements_[e].volumeMax) return false;
    volumes_[e][channel == 1 ? 1 : 0] = value;
    ++writes;
    return true;
  }
  bool GetSwitch(size_t e, bool* on) override {
    if (!Valid(e) || !elements_[e].captureSwitch) return false;
    *on = switches_[e];
    return true;
  }
  bool SetSwitch(size_t e, bool on) override {
    if (!Valid(e) || !elements_[e].captureSwitch) return false;
    switches_[e] = on;
    ++writes;
    return true;
  }
  bool GetItem(size_t e, unsigned* item) override {
    if (!Valid(e) || !elements_[e].captureEnum) return false;
    *item = items_[e];
    return true;
  }
  bool SetItem(size_t e, unsigned item) override {
    if (!Valid(e) || !elements_[e].captureEnum || item >= elements_[e].items.size()) return false;
    items_[e] = item;
    ++writes;
    return true;
  }

  // State by element name, for the tests to read and set.
  long Volume(const std::string& name, int channel = 0) { return volumes_[Index(name)][channel]; }
  bool Switch(const std::string& name) { return switches_[Index(name)]; }
  unsigned Item(const std::string& name) { return items_[Index(name)]; }
  void SetRaw(const std::string& name, long left, long right) { volumes_[Index(name)] = {left, right}; }

  int writes = 0;

 private:
  bool Valid(size_t e) const { return e < elements_.size(); }
  size_t Index(const std::string& name) const {
    for (size_t i = 0; i < elements_.size(); ++i) {
      if (elements_[i].name == name) return i;
    }
    return elements_.size();
  }

  std::vector<MixerElement> elements_;
  std::map<size_t, std::vector<long>> volumes_;
  std::map<size_t, bool> switches_;
  std::map<size_t, unsigned> items_;
};

// The three shapes of card the mixer meets.
namespace fake_cards {

inline MixerElement Volume(const char* name, long min, long max, int channels, bool captureSwitch) {
  MixerElement e;
  e.name = name;
  e.captureVolume = true;
  e.volumeMin = min;
  e.volumeMax = max;
  e.channels = channels;
  e.captureSwitch = captureSwitch;
  return e;
}

inline MixerElement Switch(const char* name) {
  MixerElement e;
  e.name = name;
  e.captureSwitch = true;
  return e;
}

inline MixerElement Choice(const char* name, std::vector<std::string> items) {
  MixerElement e;
  e.name = name;
  e.captureEnum = true;
  e.items = std::move(items);
  return e;
}

// One common capture volume and a choice of input.
inline std::shared_ptr<FakeMixerCard> WithSourceChoice() {
  return std::make_shared<FakeMixerCard>(std::vector<MixerElement>{
      Volume("Capture", 0, 63, 2, true), Choice("Input Source", {"Mic", "Front Mic", "Line"})});
}

// Inputs with their own capture switches, some with their own volume, and a common volume.
inline std::shared_ptr<FakeMixerCard> WithSwitches() {
  return std::make_shared<FakeMixerCard>(std::vector<MixerElement>{
      Volume("Capture", 0, 31, 2, false), Volume("Mic", 0, 15, 1, true), Switch("Line"), Switch("CD"),
      Volume("Aux", -10, 10, 2, true)});
}

// A single input that records, as a USB microphone has.
inline std::shared_ptr<FakeMixerCard> SingleInput() {
  return std::make_shared<FakeMixerCard>(std::vector<MixerElement>{Volume("Mic", 0, 127, 1, true)});
}

}  // namespace fake_cards
