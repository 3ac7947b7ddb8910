#include "platform/media/Mixer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/media/AlsaMixerCard.h"
#include "platform/media/MixerLines.h"
#include "platform/media/WaveDevice.h"
#include "platform/user/Message.h"

namespace {

struct MixerDevice {
  UINT id = 0;
  std::shared_ptr<MixerCard> card;
  MixerRecordingLines lines;
  HWND notifyWindow = nullptr;
};

std::mutex& StateMutex() {
  static std::mutex m;
  return m;
}
std::optional<MixerCardList>& CardOverride() {
  static std::optional<MixerCardList> cards;
  return cards;
}
std::unordered_map<const void*, std::shared_ptr<MixerDevice>>& OpenDevices() {
  static std::unordered_map<const void*, std::shared_ptr<MixerDevice>> devices;
  return devices;
}

// The cards that have something to record from, each with its lines; the mixer ids count these.
std::vector<std::shared_ptr<MixerDevice>> RecordingCards() {
  std::vector<std::shared_ptr<MixerDevice>> devices;
  for (std::shared_ptr<MixerCard>& card : MixerOpenCards()) {
    MixerRecordingLines lines(card->Elements());
    if (lines.Sources().empty()) continue;
    auto device = std::make_shared<MixerDevice>(MixerDevice{static_cast<UINT>(devices.size()), card, lines});
    devices.push_back(std::move(device));
  }
  return devices;
}

std::shared_ptr<MixerDevice> FindOpen(const void* handle) {
  std::lock_guard<std::mutex> lock(StateMutex());
  auto it = OpenDevices().find(handle);
  return it == OpenDevices().end() ? nullptr : it->second;
}

// A mixer object: an open handle, or a mixer id (opened for this one call).
std::shared_ptr<MixerDevice> Resolve(HMIXEROBJ object, DWORD flags) {
  if (auto device = FindOpen(object)) return device;
  if ((flags & MIXER_OBJECTF_TYPEMASK) != MIXER_OBJECTF_MIXER) return nullptr;
  const auto id = reinterpret_cast<std::uintptr_t>(object);
  std::vector<std::shared_ptr<MixerDevice>> cards = RecordingCards();
  return id < cards.size() ? cards[id] : nullptr;
}

void CopyName(CHAR* field, size_t size, const std::string& text) {
  std::snprintf(field, size, "%s", text.c_str());
}

void FillDestination(const MixerDevice& device, MIXERLINEA* line) {
  const MixerRecordingLines& lines = device.lines;
  line->dwDestination = 0;
  line->dwSource = 0;
  line->dwLineID = MixerRecordingLines::kDestinationLineId;
  line->fdwLine = MIXERLINE_LINEF_ACTIVE;
  line->dwUser = 0;
  line->dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
  line->cChannels = static_cast<DWORD>(lines.Channels());
  line->cConnections = static_cast<DWORD>(lines.Sources().size());
  line->cControls = lines.HasSelector() ? 1 : 0;
  CopyName(line->szShortName, sizeof line->szShortName, "Recording");
  CopyName(line->szName, sizeof line->szName, "Recording Control");
  std::memset(&line->Target, 0, sizeof line->Target);
  line->Target.dwType = MIXERLINE_TARGETTYPE_WAVEIN;
}

void FillSource(const MixerDevice& device, size_t source, MIXERLINEA* line) {
  const MixerSourceLine& s = device.lines.Sources()[source];
  line->dwDestination = 0;
  line->dwSource = static_cast<DWORD>(source);
  line->dwLineID = MixerRecordingLines::SourceLineId(source);
  line->fdwLine = MIXERLINE_LINEF_ACTIVE | MIXERLINE_LINEF_SOURCE;
  line->dwUser = 0;
  line->dwComponentType = s.componentType;
  line->cChannels = static_cast<DWORD>(s.channels);
  line->cConnections = 0;
  line->cControls = s.volumeElement >= 0 ? 1 : 0;
  CopyName(line->szShortName, sizeof line->szShortName, s.shortName);
  CopyName(line->szName, sizeof line->szName, s.name);
  std::memset(&line->Target, 0, sizeof line->Target);
}

void FillSelector(const MixerDevice& device, MIXERCONTROLA* control) {
  std::memset(control, 0, sizeof *control);
  control->cbStruct = sizeof *control;
  control->dwControlID = MixerRecordingLines::kSelectorControlId;
  control->dwControlType = MIXERCONTROL_CONTROLTYPE_MUX;
  control->fdwControl = MIXERCONTROL_CONTROLF_UNIFORM | MIXERCONTROL_CONTROLF_MULTIPLE;
  control->cMultipleItems = static_cast<DWORD>(device.lines.Sources().size());
  CopyName(control->szShortName, sizeof control->szShortName, "Mux");
  CopyName(control->szName, sizeof control->szName, "Recording Source");
  control->Bounds.lMinimum = 0;
  control->Bounds.lMaximum = 1;
}

void FillVolume(const MixerDevice& device, size_t source, MIXERCONTROLA* control) {
  std::memset(control, 0, sizeof *control);
  const MixerSourceLine& s = device.lines.Sources()[source];
  const MixerElement& e = device.card->Elements()[static_cast<size_t>(s.volumeElement)];
  control->cbStruct = sizeof *control;
  control->dwControlID = MixerRecordingLines::VolumeControlId(source);
  control->dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
  control->fdwControl = s.channels == 1 ? MIXERCONTROL_CONTROLF_UNIFORM : 0;
  CopyName(control->szShortName, sizeof control->szShortName, "Volume");
  CopyName(control->szName, sizeof control->szName, s.name + " Volume");
  control->Bounds.dwMinimum = 0;
  control->Bounds.dwMaximum = MixerRecordingLines::kVolumeScale;
  control->Metrics.cSteps = static_cast<DWORD>(std::min<long>(e.volumeMax - e.volumeMin + 1, 0x10000));
}

// The line that owns a control: -1 the destination, a source index, or -2 for no such control.
int OwnerOfControl(const MixerDevice& device, DWORD controlId) {
  if (controlId == MixerRecordingLines::kSelectorControlId && device.lines.HasSelector()) return -1;
  const int source = device.lines.SourceOfVolumeControl(controlId);
  return source >= 0 ? source : -2;
}

void FillControl(const MixerDevice& device, DWORD controlId, MIXERCONTROLA* control) {
  const int owner = OwnerOfControl(device, controlId);
  if (owner == -1) {
    FillSelector(device, control);
  } else {
    FillVolume(device, static_cast<size_t>(owner), control);
  }
}

// Tells every open handle of the card, as the platform does, that a control changed.
void NotifyControlChange(UINT id, DWORD controlId) {
  std::vector<std::pair<HWND, const void*>> targets;
  {
    std::lock_guard<std::mutex> lock(StateMutex());
    for (const auto& [handle, device] : OpenDevices()) {
      if (device->id == id && device->notifyWindow != nullptr) targets.emplace_back(device->notifyWindow, handle);
    }
  }
  for (const auto& [window, handle] : targets) {
    PostMessageA(window, MM_MIXM_CONTROL_CHANGE, reinterpret_cast<WPARAM>(handle), static_cast<LPARAM>(controlId));
  }
}

MMRESULT GetSelectorDetails(MixerDevice& device, MIXERCONTROLDETAILS* details, DWORD query) {
  const size_t items = device.lines.Sources().size();
  const DWORD channels = std::max<DWORD>(details->cChannels, 1);
  if (details->cMultipleItems != items) return MMSYSERR_INVALPARAM;
  if (query == MIXER_GETCONTROLDETAILSF_LISTTEXT) {
    if (details->cbDetails < sizeof(MIXERCONTROLDETAILS_LISTTEXTA)) return MMSYSERR_INVALPARAM;
    auto* texts = static_cast<MIXERCONTROLDETAILS_LISTTEXTA*>(details->paDetails);
    for (size_t i = 0; i < items; ++i) {
      texts[i].dwParam1 = MixerRecordingLines::SourceLineId(i);
      texts[i].dwParam2 = device.lines.Sources()[i].componentType;
      CopyName(texts[i].szName, sizeof texts[i].szName, device.lines.Sources()[i].name);
    }
    return MMSYSERR_NOERROR;
  }
  if (details->cbDetails < sizeof(MIXERCONTROLDETAILS_BOOLEAN)) return MMSYSERR_INVALPARAM;
  const int selected = device.lines.SelectedSource(*device.card);
  auto* values = static_cast<MIXERCONTROLDETAILS_BOOLEAN*>(details->paDetails);
  for (DWORD c = 0; c < channels; ++c) {
    for (size_t i = 0; i < items; ++i) values[c * items + i].fValue = static_cast<int>(i) == selected ? 1 : 0;
  }
  return MMSYSERR_NOERROR;
}

MMRESULT GetVolumeDetails(MixerDevice& device, size_t source, MIXERCONTROLDETAILS* details) {
  const int channels = device.lines.Sources()[source].channels;
  if (details->cChannels < 1 || details->cChannels > static_cast<DWORD>(channels)) return MMSYSERR_INVALPARAM;
  if (details->cbDetails < sizeof(MIXERCONTROLDETAILS_UNSIGNED) || details->cMultipleItems != 0) {
    return MMSYSERR_INVALPARAM;
  }
  auto* values = static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails);
  for (DWORD c = 0; c < details->cChannels; ++c) {
    if (!device.lines.GetVolume(*device.card, source, static_cast<int>(c), &values[c].dwValue)) return MMSYSERR_ERROR;
  }
  return MMSYSERR_NOERROR;
}

MMRESULT SetSelectorDetails(MixerDevice& device, const MIXERCONTROLDETAILS* details) {
  const size_t items = device.lines.Sources().size();
  if (details->cMultipleItems != items || details->cbDetails < sizeof(MIXERCONTROLDETAILS_BOOLEAN)) {
    return MMSYSERR_INVALPARAM;
  }
  const auto* values = static_cast<const MIXERCONTROLDETAILS_BOOLEAN*>(details->paDetails);
  const auto* chosen = std::find_if(values, values + items, [](const auto& v) { return v.fValue != 0; });
  if (chosen == values + items) return MIXERR_INVALVALUE;
  if (!device.lines.Select(*device.card, static_cast<size_t>(chosen - values))) return MMSYSERR_ERROR;
  NotifyControlChange(device.id, MixerRecordingLines::kSelectorControlId);
  return MMSYSERR_NOERROR;
}

MMRESULT SetVolumeDetails(MixerDevice& device, size_t source, const MIXERCONTROLDETAILS* details) {
  const int channels = device.lines.Sources()[source].channels;
  if (details->cChannels < 1 || details->cChannels > static_cast<DWORD>(channels)) return MMSYSERR_INVALPARAM;
  if (details->cbDetails < sizeof(MIXERCONTROLDETAILS_UNSIGNED)) return MMSYSERR_INVALPARAM;
  const auto* values = static_cast<const MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails);
  for (DWORD c = 0; c < details->cChannels; ++c) {
    if (values[c].dwValue > MixerRecordingLines::kVolumeScale) return MIXERR_INVALVALUE;
  }
  // One value for a control of more channels sets them all.
  for (int c = 0; c < channels; ++c) {
    const DWORD value = values[details->cChannels == 1 ? 0 : c].dwValue;
    if (!device.lines.SetVolume(*device.card, source, c, value)) return MMSYSERR_ERROR;
  }
  NotifyControlChange(device.id, MixerRecordingLines::VolumeControlId(source));
  return MMSYSERR_NOERROR;
}

}  // namespace

MixerCardList MixerOpenCards() {
  {
    std::lock_guard<std::mutex> lock(StateMutex());
    if (CardOverride()) return *CardOverride();
  }
  return AlsaOpenMixerCards();
}

void MixerUseCards(MixerCardList cards) {
  std::lock_guard<std::mutex> lock(StateMutex());
  CardOverride() = std::move(cards);
}

void MixerUseSystemCards() {
  std::lock_guard<std::mutex> lock(StateMutex());
  CardOverride().reset();
}

UINT mixerGetNumDevs() {
  return static_cast<UINT>(RecordingCards().size());
}

MMRESULT mixerGetID(HMIXEROBJ hmxobj, UINT* puMxId, DWORD fdwId) {
  if (puMxId == nullptr) return MMSYSERR_INVALPARAM;
  *puMxId = static_cast<UINT>(-1);
  const DWORD type = fdwId & MIXER_OBJECTF_TYPEMASK;
  if (auto device = FindOpen(hmxobj)) {
    *puMxId = device->id;
    return MMSYSERR_NOERROR;
  }
  if (type == MIXER_OBJECTF_HMIXER) return MMSYSERR_INVALHANDLE;
  if (type == MIXER_OBJECTF_HWAVEIN && WaveDevice::FindLive(hmxobj, true) == nullptr) return MMSYSERR_INVALHANDLE;
  if (type == MIXER_OBJECTF_HWAVEOUT && WaveDevice::FindLive(hmxobj, false) == nullptr) {
    return MMSYSERR_INVALHANDLE;
  }
  const UINT count = mixerGetNumDevs();
  if (count == 0) return MMSYSERR_NODRIVER;
  if (type == MIXER_OBJECTF_MIXER) {
    const auto id = reinterpret_cast<std::uintptr_t>(hmxobj);
    if (id >= count) return MMSYSERR_BADDEVICEID;
    *puMxId = static_cast<UINT>(id);
    return MMSYSERR_NOERROR;
  }
  // Every wave device records and plays through the default card, the first mixer.
  *puMxId = 0;
  return MMSYSERR_NOERROR;
}

MMRESULT mixerOpen(LPHMIXER phmx, UINT uMxId, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen) {
  static_cast<void>(dwInstance);
  if (phmx != nullptr) *phmx = nullptr;
  if (phmx == nullptr) return MMSYSERR_INVALPARAM;
  const DWORD callbackType = fdwOpen & CALLBACK_TYPEMASK;
  if (callbackType != CALLBACK_NULL && callbackType != CALLBACK_WINDOW) return MMSYSERR_NOTSUPPORTED;
  if (callbackType == CALLBACK_WINDOW && dwCallback == 0) return MMSYSERR_INVALPARAM;
  std::vector<std::shared_ptr<MixerDevice>> cards = RecordingCards();
  if (uMxId >= cards.size()) return cards.empty() ? MMSYSERR_NODRIVER : MMSYSERR_BADDEVICEID;
  std::shared_ptr<MixerDevice> device = cards[uMxId];
  if (callbackType == CALLBACK_WINDOW) device->notifyWindow = reinterpret_cast<HWND>(dwCallback);
  std::lock_guard<std::mutex> lock(StateMutex());
  OpenDevices()[device.get()] = device;
  *phmx = reinterpret_cast<HMIXER>(device.get());
  return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER hmx) {
  std::lock_guard<std::mutex> lock(StateMutex());
  return OpenDevices().erase(hmx) == 1 ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT mixerGetLineInfoA(HMIXEROBJ hmxobj, LPMIXERLINEA pmxl, DWORD fdwInfo) {
  if (pmxl == nullptr || pmxl->cbStruct < sizeof(MIXERLINEA)) return MMSYSERR_INVALPARAM;
  std::shared_ptr<MixerDevice> device = Resolve(hmxobj, fdwInfo);
  if (!device) return MMSYSERR_INVALHANDLE;
  const std::vector<MixerSourceLine>& sources = device->lines.Sources();
  switch (fdwInfo & MIXER_GETLINEINFOF_QUERYMASK) {
    case MIXER_GETLINEINFOF_DESTINATION:
      if (pmxl->dwDestination != 0) return MMSYSERR_INVALPARAM;
      FillDestination(*device, pmxl);
      return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_SOURCE:
      if (pmxl->dwDestination != 0 || pmxl->dwSource >= sources.size()) return MMSYSERR_INVALPARAM;
      FillSource(*device, pmxl->dwSource, pmxl);
      return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_LINEID: {
      if (pmxl->dwLineID == MixerRecordingLines::kDestinationLineId) {
        FillDestination(*device, pmxl);
        return MMSYSERR_NOERROR;
      }
      const int source = device->lines.SourceOfLineId(pmxl->dwLineID);
      if (source < 0) return MIXERR_INVALLINE;
      FillSource(*device, static_cast<size_t>(source), pmxl);
      return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINEINFOF_COMPONENTTYPE: {
      if (pmxl->dwComponentType == MIXERLINE_COMPONENTTYPE_DST_WAVEIN) {
        FillDestination(*device, pmxl);
        return MMSYSERR_NOERROR;
      }
      for (size_t i = 0; i < sources.size(); ++i) {
        if (sources[i].componentType == pmxl->dwComponentType) {
          FillSource(*device, i, pmxl);
          return MMSYSERR_NOERROR;
        }
      }
      return MIXERR_INVALLINE;
    }
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
}

MMRESULT mixerGetLineControlsA(HMIXEROBJ hmxobj, LPMIXERLINECONTROLSA pmxlc, DWORD fdwControls) {
  if (pmxlc == nullptr || pmxlc->cbStruct < sizeof(MIXERLINECONTROLSA) || pmxlc->pamxctrl == nullptr ||
      pmxlc->cbmxctrl < sizeof(MIXERCONTROLA)) {
    return MMSYSERR_INVALPARAM;
  }
  std::shared_ptr<MixerDevice> device = Resolve(hmxobj, fdwControls);
  if (!device) return MMSYSERR_INVALHANDLE;
  const bool destination = pmxlc->dwLineID == MixerRecordingLines::kDestinationLineId;
  const int source = device->lines.SourceOfLineId(pmxlc->dwLineID);
  switch (fdwControls & MIXER_GETLINECONTROLSF_QUERYMASK) {
    case MIXER_GETLINECONTROLSF_ALL: {
      if (!destination && source < 0) return MIXERR_INVALLINE;
      const DWORD id = destination ? MixerRecordingLines::kSelectorControlId
                                   : MixerRecordingLines::VolumeControlId(static_cast<size_t>(source));
      const DWORD count = OwnerOfControl(*device, id) == (destination ? -1 : source) ? 1 : 0;
      if (pmxlc->cControls != count || count == 0) return MMSYSERR_INVALPARAM;
      FillControl(*device, id, pmxlc->pamxctrl);
      return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINECONTROLSF_ONEBYID: {
      const int owner = OwnerOfControl(*device, pmxlc->dwControlID);
      if (owner == -2) return MIXERR_INVALCONTROL;
      FillControl(*device, pmxlc->dwControlID, pmxlc->pamxctrl);
      pmxlc->dwLineID = owner == -1 ? MixerRecordingLines::kDestinationLineId
                                    : MixerRecordingLines::SourceLineId(static_cast<size_t>(owner));
      return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINECONTROLSF_ONEBYTYPE: {
      if (!destination && source < 0) return MIXERR_INVALLINE;
      if (destination && pmxlc->dwControlType == MIXERCONTROL_CONTROLTYPE_MUX && device->lines.HasSelector()) {
        FillSelector(*device, pmxlc->pamxctrl);
        return MMSYSERR_NOERROR;
      }
      if (!destination && pmxlc->dwControlType == MIXERCONTROL_CONTROLTYPE_VOLUME &&
          device->lines.Sources()[static_cast<size_t>(source)].volumeElement >= 0) {
        FillVolume(*device, static_cast<size_t>(source), pmxlc->pamxctrl);
        return MMSYSERR_NOERROR;
      }
      return MIXERR_INVALCONTROL;
    }
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
}

MMRESULT mixerGetControlDetailsA(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails) {
  if (pmxcd == nullptr || pmxcd->cbStruct < sizeof(MIXERCONTROLDETAILS) || pmxcd->paDetails == nullptr) {
    return MMSYSERR_INVALPARAM;
  }
  std::shared_ptr<MixerDevice> device = Resolve(hmxobj, fdwDetails);
  if (!device) return MMSYSERR_INVALHANDLE;
  const DWORD query = fdwDetails & MIXER_GETCONTROLDETAILSF_QUERYMASK;
  if (query != MIXER_GETCONTROLDETAILSF_VALUE && query != MIXER_GETCONTROLDETAILSF_LISTTEXT) {
    return MMSYSERR_NOTSUPPORTED;
  }
  const int owner = OwnerOfControl(*device, pmxcd->dwControlID);
  if (owner == -2) return MIXERR_INVALCONTROL;
  if (owner == -1) return GetSelectorDetails(*device, pmxcd, query);
  if (query == MIXER_GETCONTROLDETAILSF_LISTTEXT) return MMSYSERR_INVALPARAM;
  return GetVolumeDetails(*device, static_cast<size_t>(owner), pmxcd);
}

MMRESULT mixerSetControlDetails(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails) {
  if (pmxcd == nullptr || pmxcd->cbStruct < sizeof(MIXERCONTROLDETAILS) || pmxcd->paDetails == nullptr) {
    return MMSYSERR_INVALPARAM;
  }
  std::shared_ptr<MixerDevice> device = Resolve(hmxobj, fdwDetails);
  if (!device) return MMSYSERR_INVALHANDLE;
  if ((fdwDetails & MIXER_GETCONTROLDETAILSF_QUERYMASK) != MIXER_SETCONTROLDETAILSF_VALUE) {
    return MMSYSERR_NOTSUPPORTED;
  }
  const int owner = OwnerOfControl(*device, pmxcd->dwControlID);
  if (owner == -2) return MIXERR_INVALCONTROL;
  if (owner == -1) return SetSelectorDetails(*device, pmxcd);
  return SetVolumeDetails(*device, static_cast<size_t>(owner), pmxcd);
}
