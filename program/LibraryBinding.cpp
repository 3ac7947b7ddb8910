/*
 * Binds the program's libraries by file name at run time and keeps their function tables as
 * globals. BindLibrary serves the three libraries start-up needs: it nulls every slot, loads the
 * file, then looks up each name in list order, and reports the first failure both to the
 * start-failure record and in a message box. BindUncalled does the same for the further libraries,
 * filling an UncalledApi's procs array, but only shows the box. LoadVemoPlayLibrary has its own
 * loop.
 */
#include "program/LibraryBinding.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/base/Trace.h"
#include "platform/user/MessageBox.h"
#include "program/StartFailure.h"

TelquaApi g_Telqua;
BrevixApi g_Brevix;
QuorbelApi g_Quorbel;
UncalledApi g_Vemomp3gc, g_VemoAacEncode, g_VemoAacDecode, g_VemoAmrEncode, g_VemoAmrDecode, g_VemoPlay;
// Both window flags start at 0, and each library's loader resets its own flag again.
std::atomic<BYTE> g_bOutputEffectsOn{0};
std::atomic<BYTE> g_bVoiceAdjustShown{0};

namespace {

// The application's title: the caption of the binding's message boxes.
constexpr char kAppTitle[] = "Orvane";

// One name to bind: its number in the missing-name message and the pointer it fills.
struct Name {
  // The export that GetProcAddress looks up.
  const char* name;
  // The text put into the missing-name message; several names may share one.
  const char* number;
  // The address of the function pointer to fill. It is written as raw bytes of FARPROC size, so it
  // must be a pointer-sized function pointer.
  void* slot;
};

// Takes the slot by reference so that the pointer's own address is stored, whatever its function
// type.
template <typename F>
Name Bind(const char* name, const char* number, F& slot) {
  return Name{name, number, &slot};
}

// Each box has no owner window and uses the application title as its caption.
void Tell(const std::string& text) {
  MessageBoxA(nullptr, text.c_str(), kAppTitle, MB_OK);
}

// The three libraries the start binds: without one the program cannot start.
void TellStartFailure(const std::string& text) {
  // The failure is recorded before the box opens, so it is marked while the modal box still waits
  // for the user.
  MarkStartFailed(text.c_str());
  Tell(text);
}

// Nulls every slot before the load, so a failed load never leaves pointers from an earlier
// binding.
void Clear(const std::initializer_list<Name>& names) {
  for (const Name& n : names) std::memset(n.slot, 0, sizeof(FARPROC));
}

// Loads file and binds names in order. Missing-name messages are prefix + number + suffix.
int BindLibrary(const char* file, HMODULE& module, const std::initializer_list<Name>& names,
                const char* prefix) {
  module = nullptr;
  Clear(names);
  module = LoadLibraryA(file);
  if (module == nullptr) {
    TellStartFailure(std::string("装载动态库") + file + "错误");
    return -1;
  }
  // Names are bound in list order. At the first missing name, the earlier slots stay filled, the
  // later ones stay null from Clear, and the library stays loaded with its handle in module.
  for (const Name& n : names) {
    const FARPROC proc = GetProcAddress(module, n.name);
    std::memcpy(n.slot, &proc, sizeof proc);
    if (proc == nullptr) {
      ORV_TRACE_ERROR("binding", "%s lacks %s", file, n.name);
      // For example, a missing vemomix_setecho in the effects library gives the prefix followed by
      // 04. Several names share 04, so only the trace line names the export itself.
      TellStartFailure(std::string(prefix) + n.number + "错误，请检查是否该版本动态库");
      return -2;
    }
  }
  return 0;
}

BOOL Unload(HMODULE& module) {
  const BOOL freed = FreeLibrary(module);
  module = nullptr;
  return freed;
}

// The further loaders share one message for every missing name.
int BindUncalled(const char* file, UncalledApi& api,
                 std::initializer_list<std::pair<const char*, const char*>> names,
                 std::initializer_list<int> slots) {
  // Reset first, so every proc and the handle are null before the new load.
  api = UncalledApi{};
  api.module = LoadLibraryA(file);
  if (api.module == nullptr) {
    Tell(std::string("装载动态库") + file + "错误");
    return -1;
  }
  // slots is read in step with names, so it must have at least as many entries, each below the
  // procs array's 7. The vemomp3gc list maps its eight names to slots 0 to 6, and the repeated
  // query writes slot 3 twice.
  const int* slot = slots.begin();
  for (const auto& [name, number] : names) {
    FARPROC& target = api.procs[*slot++];
    target = GetProcAddress(api.module, name);
    if (target == nullptr) {
      ORV_TRACE_ERROR("binding", "%s lacks %s", file, name);
      // Unlike BindLibrary, a failure here only shows the box and does not mark the start as
      // failed.
      Tell(std::string("取函数") + number + "错误，请检查是否该版本动态库");
      return -2;
    }
  }
  return 0;
}

}  // namespace

// Resets the effects window flag before binding, whether or not the binding then succeeds.
int LoadEffectsLibrary() {
  g_bOutputEffectsOn = 0;
  TelquaApi& t = g_Telqua;
  return BindLibrary(
      "Telqua.dll", t.module,
      {Bind("vemomix_begin", "01", t.begin), Bind("vemomix_close", "02", t.close),
       Bind("vemomix_init", "03", t.init), Bind("vemomix_change", "04", t.change),
       Bind("vemomix_setdisp", "04", t.setdisp), Bind("vemomix_setecho", "04", t.setecho),
       Bind("vemomix_setiir", "04", t.setiir), Bind("vemomix_setlevel", "04", t.setlevel),
       Bind("vemomix_datarefresh", "05", t.datarefresh), Bind("vemomix_get", "06", t.get),
       Bind("vemomix_set", "07", t.set), Bind("vemomix_get_dispstatus", "08", t.get_dispstatus),
       Bind("vemomix_set_dispmode", "04", t.set_dispmode), Bind("vemomix_set_mainwnd", "04", t.set_mainwnd)},
      "取Telqua.dll函数");
}

// Resets the voice adjustment window flag first, as the effects loader does with its own flag.
int LoadVoiceAdjustLibrary() {
  g_bVoiceAdjustShown = 0;
  BrevixApi& b = g_Brevix;
  return BindLibrary(
      "Brevix.dll", b.module,
      {Bind("audiomix_begin", "01", b.begin), Bind("audiomix_close", "02", b.close),
       Bind("audiomix_init", "03", b.init), Bind("audiomix_change", "04", b.change),
       Bind("audiomix_setdisp", "05", b.setdisp), Bind("audiomix_datarefresh", "06", b.datarefresh),
       Bind("audiomix_get_dispstatus", "07", b.get_dispstatus), Bind("audiomix_get_ch", "08", b.get_ch),
       Bind("audiomix_get_sample", "10", b.get_sample), Bind("audiomix_set_mainwnd", "049", b.set_mainwnd),
       Bind("audiomix_set_title", "049", b.set_title)},
      "取Brevix.dll函数");
}

// Resets no flag. Its missing-name messages use a prefix that names no file.
int LoadEncoderLibrary() {
  QuorbelApi& q = g_Quorbel;
  return BindLibrary("quorbel.dll", q.module,
                     {Bind("quorbelinit_new", "1", q.init_new), Bind("quorbelinit_abr", "1", q.init_abr),
                      Bind("quorbelinit_vbr", "1", q.init_vbr), Bind("quorbelcode", "2", q.code),
                      Bind("quorbelend", "4", q.end), Bind("quorbel_vbrheader", "4", q.vbrheader)},
                     "取函数");
}

// For example, if the voice adjustment library returns -2, the encoder is never loaded and -2 is
// returned, while the effects library stays bound.
int LoadRunTimeLibraries() {
  for (int (*load)() : {LoadEffectsLibrary, LoadVoiceAdjustLibrary, LoadEncoderLibrary}) {
    const int result = load();
    if (result < 0) return result;
  }
  return 0;
}

int LoadVemomp3gcLibrary() {
  // The show-window query is bound twice into the same pointer.
  return BindUncalled("vemomp3gc.dll", g_Vemomp3gc,
                      {{"vemogc_begin", "01"},
                       {"vemogc_close", "02"},
                       {"vemogc_init", "03"},
                       {"vemogc_get_gcshowwin", "04"},
                       {"vemogc_get_gcshowwin", "04"},
                       {"vemogc_disp", "04"},
                       {"vemogc_refresh", "04"},
                       {"vemogc_setver", "04"}},
                      {0, 1, 2, 3, 3, 4, 5, 6});
}

int LoadAacEncodeLibrary() {
  return BindUncalled("vemoaac_encode.dll", g_VemoAacEncode,
                      {{"aac_init", "1"}, {"aac_encode", "2"}, {"aac_close", "4"}}, {0, 1, 2});
}

int LoadAacDecodeLibrary() {
  return BindUncalled(
      "vemoaac_decode.dll", g_VemoAacDecode,
      {{"aacdecode_init", "1"}, {"aac_decode", "2"}, {"get_mp4info", "2"}, {"aacdecode_close", "4"}},
      {0, 1, 2, 3});
}

int LoadAmrEncodeLibrary() {
  return BindUncalled("vemoamr_encode.dll", g_VemoAmrEncode,
                      {{"amr_init", "1"}, {"amr_encode", "2"}, {"amr_close", "4"}}, {0, 1, 2});
}

int LoadAmrDecodeLibrary() {
  return BindUncalled("vemoamr_decode.dll", g_VemoAmrDecode,
                      {{"amrdecode_init", "1"}, {"amr_decode", "2"}, {"amrdecode_close", "4"}}, {0, 1, 2});
}

// Binds three exports into procs 0 to 2. Its messages name neither the file nor the export.
int LoadVemoPlayLibrary() {
  g_VemoPlay = UncalledApi{};
  g_VemoPlay.module = LoadLibraryA("vemoplay.dll");
  if (g_VemoPlay.module == nullptr) {
    Tell("load vemoplay.dll error");
    return -1;
  }
  const char* const names[] = {"vemo_writeexedata", "vemo_writeexefile", "vemo_getexedata"};
  for (int i = 0; i < 3; ++i) {
    g_VemoPlay.procs[i] = GetProcAddress(g_VemoPlay.module, names[i]);
    if (g_VemoPlay.procs[i] == nullptr) {
      Tell("load proc error");
      // For example, a missing third name gives i = 2 and returns -4; by then the first two slots
      // are already filled.
      return -2 - i;
    }
  }
  return 0;
}

// Unload nulls the handle whatever FreeLibrary returns. The bound function pointers and the
// g_bOutputEffectsOn flag keep their values.
BOOL FreeEffectsLibrary() {
  return Unload(g_Telqua.module);
}
BOOL FreeVoiceAdjustLibrary() {
  return Unload(g_Brevix.module);
}
BOOL FreeEncoderLibrary() {
  return Unload(g_Quorbel.module);
}
BOOL FreeVemomp3gcLibrary() {
  return Unload(g_Vemomp3gc.module);
}
BOOL FreeAacEncodeLibrary() {
  return Unload(g_VemoAacEncode.module);
}
BOOL FreeAacDecodeLibrary() {
  return Unload(g_VemoAacDecode.module);
}
BOOL FreeAmrEncodeLibrary() {
  return Unload(g_VemoAmrEncode.module);
}
BOOL FreeAmrDecodeLibrary() {
  return Unload(g_VemoAmrDecode.module);
}
BOOL FreeVemoPlayLibrary() {
  return Unload(g_VemoPlay.module);
}
