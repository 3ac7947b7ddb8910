#include "platform/media/MixerLines.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool Has(const std::string& lowerName, const char* part) {
  return lowerName.find(part) != std::string::npos;
}

DWORD ComponentType(const std::string& name) {
  const std::string n = Lower(name);
  if (Has(n, "mic")) return MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
  if (Has(n, "line")) return MIXERLINE_COMPONENTTYPE_SRC_LINE;
  if (Has(n, "aux")) return MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY;
  if (Has(n, "cd")) return MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
  if (Has(n, "mix") || Has(n, "loopback") || Has(n, "wave")) return MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
  return MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED;
}

// The names the platform gives the common inputs; other inputs keep the card's name.
std::string LineName(const std::string& cardName) {
  if (cardName == "Mic") return "Microphone";
  if (cardName == "Line") return "Line In";
  return cardName;
}

MixerSourceLine MakeLine(const std::string& cardName) {
  MixerSourceLine line;
  line.name = LineName(cardName).substr(0, MIXER_LONG_NAME_CHARS - 1);
  line.shortName = cardName.substr(0, MIXER_SHORT_NAME_CHARS - 1);
  line.componentType = ComponentType(cardName);
  return line;
}

DWORD Scale(long raw, const MixerElement& e) {
  const long span = e.volumeMax - e.volumeMin;
  const long clamped = std::clamp(raw, e.volumeMin, e.volumeMax);
  return static_cast<DWORD>(((clamped - e.volumeMin) * 2 * long{MixerRecordingLines::kVolumeScale} + span) /
                            (2 * span));
}

long Unscale(DWORD value, const MixerElement& e) {
  const long span = e.volumeMax - e.volumeMin;
  const long scale = MixerRecordingLines::kVolumeScale;
  return e.volumeMin + (static_cast<long>(value) * 2 * span + scale) / (2 * scale);
}

}  // namespace

MixerRecordingLines::MixerRecordingLines(const std::vector<MixerElement>& elements) : elements_(elements) {
  for (size_t i = 0; i < elements_.size(); ++i) {
    const MixerElement& e = elements_[i];
    if (e.captureEnum && enumElement_ < 0) enumElement_ = static_cast<int>(i);
    if (e.captureVolume && (masterElement_ < 0 || e.name == "Capture")) masterElement_ = static_cast<int>(i);
  }
  if (masterElement_ >= 0 && elements_[masterElement_].name != "Capture" && enumElement_ < 0) masterElement_ = -1;

  if (enumElement_ >= 0) {
    // A card with a source choice: one line per item, each with the common capture volume.
    const MixerElement& choice = elements_[enumElement_];
    for (unsigned item = 0; item < choice.items.size(); ++item) {
      MixerSourceLine line = MakeLine(choice.items[item]);
      line.enumItem = item;
      line.volumeElement = masterElement_;
      sources_.push_back(line);
    }
  } else {
    // A card whose inputs each have their own capture switch or volume; a common "Capture" element
    // is the volume of the inputs without their own, unless it is the only input.
    std::vector<int> inputs;
    for (size_t i = 0; i < elements_.size(); ++i) {
      const MixerElement& e = elements_[i];
      if (e.captureVolume || e.captureSwitch) inputs.push_back(static_cast<int>(i));
    }
    if (inputs.size() > 1) {
      std::erase_if(inputs, [&](int i) { return elements_[i].name == "Capture"; });
    } else {
      masterElement_ = -1;
    }
    for (int i : inputs) {
      const MixerElement& e = elements_[i];
      MixerSourceLine line = MakeLine(e.name);
      line.volumeElement = e.captureVolume ? i : masterElement_;
      line.switchElement = e.captureSwitch ? i : -1;
      anySwitch_ = anySwitch_ || e.captureSwitch;
      sources_.push_back(line);
    }
  }
  for (MixerSourceLine& line : sources_) {
    if (line.volumeElement >= 0) line.channels = elements_[line.volumeElement].channels;
    channels_ = std::max(channels_, line.channels);
  }
}

int MixerRecordingLines::SourceOfLineId(DWORD lineId) const {
  for (size_t i = 0; i < sources_.size(); ++i) {
    if (SourceLineId(i) == lineId) return static_cast<int>(i);
  }
  return -1;
}

int MixerRecordingLines::SourceOfVolumeControl(DWORD controlId) const {
  if (controlId < kFirstVolumeControlId) return -1;
  const size_t source = controlId - kFirstVolumeControlId;
  return source < sources_.size() && sources_[source].volumeElement >= 0 ? static_cast<int>(source) : -1;
}

int MixerRecordingLines::SelectedSource(MixerCard& card) const {
  if (enumElement_ >= 0) {
    unsigned item = 0;
    if (!card.GetItem(static_cast<size_t>(enumElement_), &item)) return -1;
    return item < sources_.size() ? static_cast<int>(item) : -1;
  }
  for (size_t i = 0; i < sources_.size(); ++i) {
    bool on = false;
    if (sources_[i].switchElement >= 0 && card.GetSwitch(static_cast<size_t>(sources_[i].switchElement), &on) && on) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool MixerRecordingLines::Select(MixerCard& card, size_t source) const {
  if (source >= sources_.size() || !HasSelector()) return false;
  bool ok = true;
  if (enumElement_ >= 0) {
    ok = card.SetItem(static_cast<size_t>(enumElement_), sources_[source].enumItem);
  } else {
    for (size_t i = 0; i < sources_.size(); ++i) {
      if (sources_[i].switchElement >= 0) {
        ok = card.SetSwitch(static_cast<size_t>(sources_[i].switchElement), i == source) && ok;
      }
    }
  }
  // The chosen input records only while the card's common capture is switched on too.
  if (masterElement_ >= 0 && elements_[masterElement_].captureSwitch) {
    ok = card.SetSwitch(static_cast<size_t>(masterElement_), true) && ok;
  }
  return ok;
}

bool MixerRecordingLines::GetVolume(MixerCard& card, size_t source, int channel, DWORD* value) const {
  if (source >= sources_.size() || sources_[source].volumeElement < 0) return false;
  const auto element = static_cast<size_t>(sources_[source].volumeElement);
  long raw = 0;
  if (!card.GetVolume(element, channel, &raw)) return false;
  *value = Scale(raw, elements_[element]);
  return true;
}

bool MixerRecordingLines::SetVolume(MixerCard& card, size_t source, int channel, DWORD value) const {
  if (source >= sources_.size() || sources_[source].volumeElement < 0 || value > kVolumeScale) return false;
  const auto element = static_cast<size_t>(sources_[source].volumeElement);
  return card.SetVolume(element, channel, Unscale(value, elements_[element]));
}
