/*
 * Works the Windows waveIn mixer for recording input. The mixer is found by briefly opening the
 * wave mapper in a fixed capture format and asking which mixer serves it. ListRecordSources fills
 * the global source table with display names. CInputVolumeControl opens the same mixer with a
 * hidden window as its callback target, binds one source line of the wave-in destination, selects
 * it and reads or sets its volume. Notifications reach only the object in g_pInputVolumeControl;
 * each construction overwrites that pointer and each destruction clears it.
 */
#include "audio/MixerInputControl.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/User.h"

RecordSourceEntry g_aRecordSources[kMaxRecordSources];
int g_nRecordSourceCount = 0;
CInputVolumeControl* g_pInputVolumeControl = nullptr;

namespace {

constexpr char kWndClass[] = "Input Volume Msg Wnd Class";
constexpr char kWndName[] = "Input Volume Msg Wnd";
// Returned by the volume getters when there is no usable volume control or a query fails.
constexpr DWORD kNoValue = 0xFFFFFFFFu;

HMIXEROBJ Obj(HMIXER mixer) {
  return reinterpret_cast<HMIXEROBJ>(mixer);
}

LRESULT InputVolumeWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // lParam carries the changed control's ID, which OnControlChange compares with the bound volume
  // control; every message still reaches the default procedure.
  if (msg == MM_MIXM_CONTROL_CHANGE && g_pInputVolumeControl != nullptr) {
    g_pInputVolumeControl->OnControlChange(static_cast<DWORD>(lParam));
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The mixer of the wave-in mapper.
bool FindCaptureMixer(UINT* mixerId) {
  WAVEFORMATEX format;
  InitCaptureFormat(&format);
  HWAVEIN waveIn = nullptr;
  // The wave-in handle only serves to learn the mixer ID and is closed whether or not that query
  // succeeds.
  if (waveInOpen(&waveIn, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return false;
  MMRESULT rc = mixerGetID(reinterpret_cast<HMIXEROBJ>(waveIn), mixerId, MIXER_OBJECTF_HWAVEIN);
  waveInClose(waveIn);
  return rc == MMSYSERR_NOERROR;
}

bool GetDestination(HMIXER mixer, MIXERLINE* line) {
  std::memset(line, 0, sizeof *line);
  line->cbStruct = sizeof *line;
  line->dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
  // The wave-in destination is looked up by component type, not by index.
  return mixerGetLineInfo(Obj(mixer), line, MIXER_GETLINEINFOF_COMPONENTTYPE) == MMSYSERR_NOERROR;
}

bool GetSource(HMIXER mixer, const MIXERLINE& destination, DWORD source, MIXERLINE* line) {
  std::memset(line, 0, sizeof *line);
  line->cbStruct = sizeof *line;
  line->dwDestination = destination.dwDestination;
  line->dwSource = source;
  return mixerGetLineInfo(Obj(mixer), line, MIXER_GETLINEINFOF_SOURCE) == MMSYSERR_NOERROR;
}

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

void InitCaptureFormat(WAVEFORMATEX* format) {
  std::memset(format, 0, sizeof *format);
  format->wFormatTag = WAVE_FORMAT_PCM;
  format->nChannels = 1;
  // 22050 Hz mono 16-bit gives a block align of 1*2 = 2 bytes and 22050*2 = 44100 bytes per
  // second.
  format->nSamplesPerSec = 22050;
  format->nAvgBytesPerSec = 44100;
  format->nBlockAlign = 2;
  format->wBitsPerSample = 16;
}

void RecordSourceDisplayName(const char* mixerName, char* out, size_t size) {
  std::string name = mixerName;
  // The mixer's English line names are matched by prefix and replaced by the program's display
  // names. Unmatched names are kept as the mixer reports them, and snprintf truncates the result
  // to size.
  if (StartsWith(name.c_str(), "Micro")) {
    name = "话筒录音";
  } else if (StartsWith(name.c_str(), "Aux")) {
    name = "辅助设备录音";
  }
  if (StartsWith(name.c_str(), "Line")) name = "线路录音";
  if (StartsWith(name.c_str(), "Wave")) name = "混音录音[播放器播放声音抓起]";
  std::snprintf(out, size, "%s", name.c_str());
}

bool ListRecordSources(bool run) {
  if (!run) return false;
  UINT mixerId = 0;
  HMIXER mixer = nullptr;
  if (mixerGetNumDevs() == 0 || !FindCaptureMixer(&mixerId)) return false;
  if (mixerOpen(&mixer, mixerId, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return false;
  MIXERLINE destination;
  if (!GetDestination(mixer, &destination)) {
    mixerClose(mixer);
    return false;
  }
  // The count is reset only once the destination is found, so earlier failures leave the old table
  // as it was. A failure inside the loop leaves the entries gathered so far counted.
  g_nRecordSourceCount = 0;
  for (DWORD i = 0; i < destination.cConnections && g_nRecordSourceCount < kMaxRecordSources; ++i) {
    MIXERLINE line;
    if (!GetSource(mixer, destination, i, &line)) {
      mixerClose(mixer);
      return false;
    }
    RecordSourceEntry& entry = g_aRecordSources[g_nRecordSourceCount++];
    entry.channels = static_cast<int>(line.cChannels);
    entry.sourceIndex = static_cast<int>(i);
    // Forces termination of the fixed-size name before it is copied.
    line.szName[sizeof line.szName - 1] = '\0';
    RecordSourceDisplayName(line.szName, entry.name, sizeof entry.name);
  }
  mixerClose(mixer);
  return true;
}

CInputVolumeControl::CInputVolumeControl(int sourceIndex) {
  if (!OpenMixer()) return;
  g_pInputVolumeControl = this;
  // If binding fails, the mixer is closed and the global cleared. The object remains with
  // m_bHasVolume false, so its getters report kNoValue.
  if (InitSourceLine(sourceIndex)) return;
  CloseMixer();
  g_pInputVolumeControl = nullptr;
}

CInputVolumeControl::~CInputVolumeControl() {
  if (m_bMixerOpen) CloseMixer();
  g_pInputVolumeControl = nullptr;
}

bool CInputVolumeControl::OpenMixer() {
  if (mixerGetNumDevs() == 0 || !FindCaptureMixer(&m_uMixerId)) return false;
  WNDCLASSA wc{};
  wc.lpfnWndProc = InputVolumeWndProc;
  wc.lpszClassName = kWndClass;
  RegisterClassA(&wc);  // already registered by an earlier object: fine
  // A hidden, disabled popup whose only role is to receive the mixer's CALLBACK_WINDOW messages.
  m_hNotifyWnd = CreateWindowExA(0, kWndClass, kWndName, WS_POPUP | WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr,
                                 nullptr, nullptr);
  if (m_hNotifyWnd == nullptr) return false;
  ShowWindow(m_hNotifyWnd, SW_HIDE);
  if (mixerOpen(&m_hMixer, m_uMixerId, reinterpret_cast<DWORD_PTR>(m_hNotifyWnd), 0, CALLBACK_WINDOW) !=
      MMSYSERR_NOERROR) {
    // The window is destroyed again so a failed open leaves no handle behind, and m_bMixerOpen
    // stays false.
    DestroyWindow(m_hNotifyWnd);
    m_hNotifyWnd = nullptr;
    return false;
  }
  m_bMixerOpen = true;
  return true;
}

void CInputVolumeControl::CloseMixer() {
  // Each handle is released only when present, so this can follow a partial OpenMixer. Resetting
  // the flags also unbinds the line.
  if (m_hMixer != nullptr) mixerClose(m_hMixer);
  m_hMixer = nullptr;
  if (m_hNotifyWnd != nullptr) DestroyWindow(m_hNotifyWnd);
  m_hNotifyWnd = nullptr;
  m_bMixerOpen = false;
  m_bLineBound = false;
  m_bHasVolume = false;
}

bool CInputVolumeControl::GetRecordingDestination(MIXERLINE* line) {
  return GetDestination(m_hMixer, line);
}

bool CInputVolumeControl::InitSourceLine(int sourceIndex) {
  MIXERLINE destination;
  if (!m_bMixerOpen || !GetRecordingDestination(&destination)) return false;
  // sourceIndex must be a connection number of the wave-in destination, 0 to cConnections-1.
  if (sourceIndex < 0 || static_cast<DWORD>(sourceIndex) >= destination.cConnections) return false;
  MIXERLINE source;
  if (!GetSource(m_hMixer, destination, static_cast<DWORD>(sourceIndex), &source)) return false;
  MIXERCONTROL control{};
  control.cbStruct = sizeof control;
  MIXERLINECONTROLS controls{};
  controls.cbStruct = sizeof controls;
  controls.dwLineID = source.dwLineID;
  controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
  controls.cControls = 1;
  controls.cbmxctrl = sizeof control;
  controls.pamxctrl = &control;
  // Asks only for the line's first volume-type control; a disabled one counts as no volume
  // control.
  bool found =
      mixerGetLineControls(Obj(m_hMixer), &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) == MMSYSERR_NOERROR;
  m_bHasVolume = found && (control.fdwControl & MIXERCONTROL_CONTROLF_DISABLED) == 0;
  // Finds the first microphone source. When there is none, m_nMicrophoneSource keeps its previous
  // value, -1 at the start.
  for (DWORD i = 0; i < destination.cConnections; ++i) {
    MIXERLINE line;
    if (GetSource(m_hMixer, destination, i, &line) &&
        line.dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE) {
      m_nMicrophoneSource = static_cast<int>(i);
      break;
    }
  }
  m_nSourceIndex = sourceIndex;
  m_nChannels = static_cast<int>(source.cChannels);
  m_dwLineId = source.dwLineID;
  // Limits are stored even for a disabled control, but the getters return them only when
  // m_bHasVolume is set.
  if (found) {
    m_dwVolumeControlId = control.dwControlID;
    m_dwMinimum = control.Bounds.dwMinimum;
    m_dwMaximum = control.Bounds.dwMaximum;
    m_dwSteps = control.Metrics.cSteps;
  }
  // The line counts as bound even without a volume control, so EnableLine and GetMicrophoneSource
  // still work.
  m_bLineBound = true;
  return true;
}

bool CInputVolumeControl::HasVolumeControl() {
  return m_bHasVolume;
}
bool CInputVolumeControl::IsAvailable() {
  return true;
}
DWORD CInputVolumeControl::GetVolumeSteps() {
  return m_bHasVolume ? m_dwSteps : kNoValue;
}
DWORD CInputVolumeControl::GetMinVolume() {
  return m_bHasVolume ? m_dwMinimum : kNoValue;
}
DWORD CInputVolumeControl::GetMaxVolume() {
  return m_bHasVolume ? m_dwMaximum : kNoValue;
}

DWORD CInputVolumeControl::GetVolume() {
  if (!m_bHasVolume || m_nChannels < 1) return kNoValue;
  std::vector<MIXERCONTROLDETAILS_UNSIGNED> values(static_cast<size_t>(m_nChannels));
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = m_dwVolumeControlId;
  details.cChannels = static_cast<DWORD>(m_nChannels);
  details.cbDetails = sizeof(MIXERCONTROLDETAILS_UNSIGNED);
  details.paDetails = values.data();
  if (mixerGetControlDetails(Obj(m_hMixer), &details, MIXER_GETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR) {
    return kNoValue;
  }
  return values[0].dwValue;
}

void CInputVolumeControl::SetVolume(DWORD value) {
  // Values outside the control's bounds are ignored rather than clamped, and every channel gets
  // the same value.
  if (!m_bHasVolume || m_nChannels < 1 || value < m_dwMinimum || value > m_dwMaximum) return;
  std::vector<MIXERCONTROLDETAILS_UNSIGNED> values(static_cast<size_t>(m_nChannels), {value});
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = m_dwVolumeControlId;
  details.cChannels = static_cast<DWORD>(m_nChannels);
  details.cbDetails = sizeof(MIXERCONTROLDETAILS_UNSIGNED);
  details.paDetails = values.data();
  mixerSetControlDetails(Obj(m_hMixer), &details, MIXER_SETCONTROLDETAILSF_VALUE);
}

void CInputVolumeControl::SetChangeCallback(ChangeCallback callback, int user) {
  m_pfnCallback = callback;
  m_nCallbackUser = user;
}

bool CInputVolumeControl::GetMicrophoneSource(int* source) {
  if (!m_bLineBound || m_nMicrophoneSource < 0 || source == nullptr) return false;
  *source = m_nMicrophoneSource;
  return true;
}

void CInputVolumeControl::OnControlChange(DWORD controlId) {
  if (controlId != m_dwVolumeControlId) return;
  DWORD volume = GetVolume();
  // Passes the first channel's volume in both value arguments.
  if (volume != kNoValue && m_pfnCallback != nullptr) m_pfnCallback(volume, volume, m_nCallbackUser);
}

// Makes the bound source the recording input by setting every boolean control on the wave-in
// destination. List controls get 1 only at the item whose index equals the bound source index;
// single-value controls get 1.
void CInputVolumeControl::EnableLine() {
  MIXERLINE destination;
  if (!m_bLineBound || !GetRecordingDestination(&destination) || destination.cControls == 0) return;
  std::vector<MIXERCONTROL> controls(destination.cControls);
  MIXERLINECONTROLS all{};
  all.cbStruct = sizeof all;
  all.dwLineID = destination.dwLineID;
  all.cControls = destination.cControls;
  all.cbmxctrl = sizeof(MIXERCONTROL);
  all.pamxctrl = controls.data();
  if (mixerGetLineControls(Obj(m_hMixer), &all, MIXER_GETLINECONTROLSF_ALL) != MMSYSERR_NOERROR) return;
  for (const MIXERCONTROL& c : controls) {
    if ((c.dwControlType & MIXERCONTROL_CT_UNITS_MASK) != MIXERCONTROL_CT_UNITS_BOOLEAN) continue;
    // A uniform control takes one value for all channels; otherwise there is one value per
    // destination channel.
    DWORD channels = (c.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) ? 1 : destination.cChannels;
    bool list = (c.fdwControl & MIXERCONTROL_CONTROLF_MULTIPLE) != 0;
    DWORD items = list ? c.cMultipleItems : 1;
    std::vector<MIXERCONTROLDETAILS_BOOLEAN> values(static_cast<size_t>(channels) * items);
    for (DWORD ch = 0; ch < channels; ++ch) {
      for (DWORD item = 0; item < items; ++item) {
        // Values run channel by channel with each channel's items together. Example: 2 channels, 3
        // items and source 1 give 0,1,0,0,1,0.
        values[ch * items + item].fValue = !list || item == static_cast<DWORD>(m_nSourceIndex) ? 1 : 0;
      }
    }
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = c.dwControlID;
    details.cChannels = channels;
    details.cMultipleItems = list ? items : 0;
    details.cbDetails = sizeof(MIXERCONTROLDETAILS_BOOLEAN);
    details.paDetails = values.data();
    mixerSetControlDetails(Obj(m_hMixer), &details, MIXER_SETCONTROLDETAILSF_VALUE);
  }
}
