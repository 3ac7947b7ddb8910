// The exported interface of the voice adjustment library: one engine per process.
#include <dlfcn.h>

#include <string>

#include "platform/base/Types.h"
#include "skin/paint/SkinSettings.h"
#include "voiceadjust/engine/VoiceEngine.h"
#include "voiceadjust/window/VoiceNotice.h"

namespace {

VoiceEngine& Engine() {
  static VoiceEngine engine;
  return engine;
}

// Folder of this library's own file, where its preset file lives.
std::string LibraryFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&Engine), &info) || !info.dli_fname) return ".";
  std::string path = info.dli_fname;
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

ORV_EXPORT void audiomix_begin(COLORREF skin) {
  // The library's own copy of the skin kit paints the frame in the host's colour.
  g_crSkinColor = skin;
  Engine().Begin(skin, LibraryFolder());
}
ORV_EXPORT void audiomix_close() {
  Engine().Close();
}
ORV_EXPORT int audiomix_change(short* pcm, int byteCount, BYTE draw) {
  return Engine().Change(pcm, byteCount, draw);
}
ORV_EXPORT int audiomix_init(int sampleRate, int channels, int show) {
  Engine().Init(sampleRate, channels, show);
  return 0;
}
ORV_EXPORT BYTE audiomix_setiir(BYTE on) {
  Engine().SetEqOn(on);
  return on;
}
ORV_EXPORT void audiomix_setdisp(BYTE show) {
  Engine().SetDisplay(show);
}
ORV_EXPORT int audiomix_datarefresh() {
  Engine().DataRefresh();
  return 0;
}
ORV_EXPORT BYTE audiomix_get_dispstatus() {
  return Engine().DisplayStatus();
}
ORV_EXPORT int audiomix_get_sample() {
  return Engine().InitRate();
}
ORV_EXPORT HWND audiomix_set_mainwnd(HWND host) {
  Engine().SetHostNotice(&SendVoiceSettingsNotice);
  Engine().SetHostWindow(host);
  return host;
}
ORV_EXPORT int audiomix_get_ch() {
  return Engine().InitChannels();
}
ORV_EXPORT int audiomix_set_title(const char* title) {
  return Engine().SetTitle(title);
}
