// The exported interface of the effects library: one engine per process, and its window. Every
// export that can reach the window runs in the library's module state, so the window finds the
// library's own resources.
#include "telqua/engine/FxEngine.h"
#include "telqua/window/TelquaModule.h"
#include "telqua/window/TelquaSkinProfile.h"
#include "platform/base/Types.h"
#include "skin/paint/SkinSettings.h"

namespace {

FxEngine& Engine() {
  static FxEngine engine;
  return engine;
}

}  // namespace

#define TELQUA_ENTRY() AFX_MANAGE_STATE(TelquaModuleState())

ORV_EXPORT void vemomix_begin() {
  TELQUA_ENTRY();
  // The library's own copy of the skin kit: its frames and controls take the library's looks.
  SetSkinProfile(TelquaSkinProfile());
  ResetSkinSettings();
  Engine().Begin(TelquaLibraryFolder());
}
ORV_EXPORT void vemomix_close() {
  TELQUA_ENTRY();
  Engine().Close();
}
ORV_EXPORT int vemomix_change(short* pcm, int byteCount) {
  return Engine().Change(pcm, byteCount);
}
ORV_EXPORT void vemomix_init(int sampleRate, int channels, int show) {
  TELQUA_ENTRY();
  Engine().Init(sampleRate, channels, show);
}
ORV_EXPORT void vemomix_setiir(int on) {
  TELQUA_ENTRY();
  Engine().SetOnFlag(kFxEqualizer, on);
}
ORV_EXPORT void vemomix_setecho(int on) {
  TELQUA_ENTRY();
  Engine().SetOnFlag(kFxEcho, on);
}
ORV_EXPORT void vemomix_setlevel() {}
ORV_EXPORT void vemomix_setdisp(char show) {
  TELQUA_ENTRY();
  Engine().SetDisplay(show);
}
ORV_EXPORT void vemomix_datarefresh() {
  Engine().DataRefresh();
}
ORV_EXPORT void vemomix_get(FxSettingsRecord* out) {
  Engine().Get(out);
}
ORV_EXPORT void vemomix_set(FxSettingsRecord record) {
  TELQUA_ENTRY();
  Engine().Set(record);
}
ORV_EXPORT char vemomix_get_dispstatus() {
  return static_cast<char>(Engine().DisplayStatus());
}
ORV_EXPORT void vemomix_set_dispmode(int mode) {
  TELQUA_ENTRY();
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
