// The exported interface of the effects library: one engine per process.
#include <dlfcn.h>

#include <string>

#include "fxengine/FxEngine.h"
#include "fxwindow/TelquaSkinProfile.h"
#include "platform/base/Types.h"
#include "skin/paint/SkinSettings.h"

namespace {

FxEngine& Engine() {
  static FxEngine engine;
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

ORV_EXPORT void vemomix_begin() {
  // The library's own copy of the skin kit: its frames and controls take the library's looks.
  SetSkinProfile(TelquaSkinProfile());
  ResetSkinSettings();
  Engine().Begin(LibraryFolder());
}
ORV_EXPORT void vemomix_close() {
  Engine().Close();
}
ORV_EXPORT int vemomix_change(short* pcm, int byteCount) {
  return Engine().Change(pcm, byteCount);
}
ORV_EXPORT void vemomix_init(int sampleRate, int channels, int show) {
  Engine().Init(sampleRate, channels, show);
}
ORV_EXPORT void vemomix_setiir(int on) {
  Engine().SetOnFlag(kFxEqualizer, on);
}
ORV_EXPORT void vemomix_setecho(int on) {
  Engine().SetOnFlag(kFxEcho, on);
}
ORV_EXPORT void vemomix_setlevel() {}
ORV_EXPORT void vemomix_setdisp(char show) {
  Engine().SetDisplay(show);
}
ORV_EXPORT void vemomix_datarefresh() {
  Engine().DataRefresh();
}
ORV_EXPORT void vemomix_get(FxSettingsRecord* out) {
  Engine().Get(out);
}
ORV_EXPORT void vemomix_set(FxSettingsRecord record) {
  Engine().Set(record);
}
ORV_EXPORT char vemomix_get_dispstatus() {
  return static_cast<char>(Engine().DisplayStatus());
}
ORV_EXPORT void vemomix_set_dispmode(int mode) {
  Engine().SetDisplayMode(mode);
}
ORV_EXPORT void vemomix_set_mainwnd(HWND hwnd) {
  Engine().SetHostWindow(hwnd);
}
ORV_EXPORT void vemomix_set_wintran(int on) {
  Engine().SetTransparency(on);
}
ORV_EXPORT int vemomix_get_wintran() {
  return Engine().Transparency();
}
