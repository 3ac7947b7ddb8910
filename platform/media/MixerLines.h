// The recording destination of one card, as the mixer API shows it: a source line for each input
// the card can record from, a volume on each source that has one, and a source choice on the
// destination when the card can choose.
#pragma once

#include <string>
#include <vector>

#include "platform/media/Mixer.h"
#include "platform/media/MixerCard.h"

struct MixerSourceLine {
  std::string name;
  std::string shortName;
  DWORD componentType = MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED;
  int channels = 1;
  int volumeElement = -1;  // the element whose capture volume is this line's volume
  int switchElement = -1;  // the element whose capture switch records this line
  unsigned enumItem = 0;   // this line's item of the card's source choice
};

class MixerRecordingLines {
 public:
  static constexpr DWORD kDestinationLineId = 0xFFFF0000u;
  static constexpr DWORD kSelectorControlId = 1;
  static constexpr DWORD kFirstVolumeControlId = 0x100;
  static constexpr DWORD kVolumeScale = 0xFFFF;  // volumes run 0..65535 whatever the card's range

  explicit MixerRecordingLines(const std::vector<MixerElement>& elements);

  const std::vector<MixerSourceLine>& Sources() const { return sources_; }
  bool HasSelector() const { return enumElement_ >= 0 || anySwitch_; }
  int Channels() const { return channels_; }

  static DWORD SourceLineId(size_t source) { return static_cast<DWORD>((source + 1) << 16); }
  // The source of a line id, -1 for the destination or an unknown id.
  int SourceOfLineId(DWORD lineId) const;
  static DWORD VolumeControlId(size_t source) { return kFirstVolumeControlId + static_cast<DWORD>(source); }
  // The source whose volume control this is, -1 otherwise.
  int SourceOfVolumeControl(DWORD controlId) const;

  // The source the card records from now, -1 when it cannot tell.
  int SelectedSource(MixerCard& card) const;
  // Makes the source the one the card records from.
  bool Select(MixerCard& card, size_t source) const;
  // Volume of one channel on the 0..65535 scale.
  bool GetVolume(MixerCard& card, size_t source, int channel, DWORD* value) const;
  bool SetVolume(MixerCard& card, size_t source, int channel, DWORD value) const;

 private:
  std::vector<MixerElement> elements_;
  std::vector<MixerSourceLine> sources_;
  int enumElement_ = -1;
  int masterElement_ = -1;  // the card's common capture volume and switch
  bool anySwitch_ = false;
  int channels_ = 1;
};
