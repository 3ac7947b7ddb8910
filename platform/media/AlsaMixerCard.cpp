#include "platform/media/AlsaMixerCard.h"

#include <alsa/asoundlib.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/base/Trace.h"

namespace {

// ALSA writes its own complaints to stderr; the layer reports through its results instead.
void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

bool IsNamedSourceChoice(const char* name) {
  return std::strcmp(name, "Input Source") == 0 || std::strcmp(name, "Capture Source") == 0;
}

class AlsaMixerCard final : public MixerCard {
 public:
  explicit AlsaMixerCard(snd_mixer_t* mixer) : mixer_(mixer) { Load(); }
  ~AlsaMixerCard() override { snd_mixer_close(mixer_); }
  AlsaMixerCard(const AlsaMixerCard&) = delete;
  AlsaMixerCard& operator=(const AlsaMixerCard&) = delete;

  const std::vector<MixerElement>& Elements() const override { return elements_; }

  bool GetVolume(size_t element, int channel, long* value) override {
    snd_mixer_elem_t* e = Find(element);
    return e && snd_mixer_selem_get_capture_volume(e, Channel(channel), value) == 0;
  }
  bool SetVolume(size_t element, int channel, long value) override {
    snd_mixer_elem_t* e = Find(element);
    return e && snd_mixer_selem_set_capture_volume(e, Channel(channel), value) == 0;
  }
  bool GetSwitch(size_t element, bool* on) override {
    snd_mixer_elem_t* e = Find(element);
    int value = 0;
    if (!e || snd_mixer_selem_get_capture_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &value) != 0) return false;
    *on = value != 0;
    return true;
  }
  bool SetSwitch(size_t element, bool on) override {
    snd_mixer_elem_t* e = Find(element);
    return e && snd_mixer_selem_set_capture_switch_all(e, on ? 1 : 0) == 0;
  }
  bool GetItem(size_t element, unsigned* item) override {
    snd_mixer_elem_t* e = Find(element);
    return e && snd_mixer_selem_get_enum_item(e, SND_MIXER_SCHN_FRONT_LEFT, item) == 0;
  }
  bool SetItem(size_t element, unsigned item) override {
    snd_mixer_elem_t* e = Find(element);
    if (!e || snd_mixer_selem_set_enum_item(e, SND_MIXER_SCHN_FRONT_LEFT, item) != 0) return false;
    // A choice per channel: the second one follows the first where it exists.
    snd_mixer_selem_set_enum_item(e, SND_MIXER_SCHN_FRONT_RIGHT, item);
    return true;
  }

 private:
  static snd_mixer_selem_channel_id_t Channel(int channel) {
    return channel == 1 ? SND_MIXER_SCHN_FRONT_RIGHT : SND_MIXER_SCHN_FRONT_LEFT;
  }

  snd_mixer_elem_t* Find(size_t element) const { return element < handles_.size() ? handles_[element] : nullptr; }

  void Load() {
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer_); e; e = snd_mixer_elem_next(e)) {
      if (!snd_mixer_selem_is_active(e)) continue;
      MixerElement element;
      element.name = snd_mixer_selem_get_name(e);
      if (unsigned index = snd_mixer_selem_get_index(e); index > 0) element.name += " " + std::to_string(index);
      if (snd_mixer_selem_has_capture_volume(e) &&
          snd_mixer_selem_get_capture_volume_range(e, &element.volumeMin, &element.volumeMax) == 0 &&
          element.volumeMax > element.volumeMin) {
        element.captureVolume = true;
      }
      element.channels = snd_mixer_selem_is_capture_mono(e) ? 1 : 2;
      element.captureSwitch = snd_mixer_selem_has_capture_switch(e) != 0;
      if (snd_mixer_selem_is_enumerated(e) &&
          (snd_mixer_selem_is_enum_capture(e) || IsNamedSourceChoice(snd_mixer_selem_get_name(e)))) {
        element.captureEnum = true;
        const int count = snd_mixer_selem_get_enum_items(e);
        for (int i = 0; i < count; ++i) {
          char name[64] = {};
          if (snd_mixer_selem_get_enum_item_name(e, static_cast<unsigned>(i), sizeof name - 1, name) != 0) break;
          element.items.emplace_back(name);
        }
        if (element.items.empty()) element.captureEnum = false;
      }
      if (!element.captureVolume && !element.captureSwitch && !element.captureEnum) continue;
      elements_.push_back(std::move(element));
      handles_.push_back(e);
    }
  }

  snd_mixer_t* mixer_;
  std::vector<MixerElement> elements_;
  std::vector<snd_mixer_elem_t*> handles_;
};

snd_mixer_t* OpenCardMixer(int card) {
  char name[32];
  std::snprintf(name, sizeof name, "hw:%d", card);
  snd_mixer_t* mixer = nullptr;
  if (snd_mixer_open(&mixer, 0) != 0) return nullptr;
  if (snd_mixer_attach(mixer, name) == 0 && snd_mixer_selem_register(mixer, nullptr, nullptr) == 0 &&
      snd_mixer_load(mixer) == 0) {
    return mixer;
  }
  ORV_TRACE_WARN("mixer", "the mixer of %s could not be loaded", name);
  snd_mixer_close(mixer);
  return nullptr;
}

}  // namespace

MixerCardList AlsaOpenMixerCards() {
  static std::once_flag quiet;
  std::call_once(quiet, [] { snd_lib_error_set_handler(&SilentAlsaErrors); });
  MixerCardList cards;
  int card = -1;
  while (snd_card_next(&card) == 0 && card >= 0) {
    if (snd_mixer_t* mixer = OpenCardMixer(card)) cards.push_back(std::make_shared<AlsaMixerCard>(mixer));
  }
  return cards;
}
