// The voice library's exports, and the two libraries loaded side by side.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "telqua/engine/FxSettingsRecord.h"
#include "tests/voiceadjust/BrevixLibrary.h"

namespace {

// Entry points of the effects library, filled in by LoadTelqua; a non-null handle marks a loaded
// library, and the function pointers are read only after Bind has set them.
struct Telqua {
  void* handle = nullptr;
  void (*begin)();
  void (*init)(int, int, int);
  int (*change)(short*, int);
  void (*get)(FxSettingsRecord*);
  void (*set)(FxSettingsRecord);
};

// Looks up the symbol in h and casts it to the pointer type F. ASSERT_NE in a void function
// returns only from Bind, so the caller goes on binding the remaining names while the test is
// marked failed.
template <typename F>
void Bind(void* h, F& f, const char* name) {
  f = reinterpret_cast<F>(dlsym(h, name));
  ASSERT_NE(f, nullptr) << name;
}

// One instance shared by every test in this program; it loads only while handle is null, so after
// a failed load the next test tries again.
BrevixLibrary& LoadBrevix() {
  static BrevixLibrary b;
  if (!b.handle) b.Load(std::string(ORV_BIN_DIR) + "/libBrevix.so");
  return b;
}

Telqua& LoadTelqua() {
  static Telqua t;
  if (t.handle) return t;
  // RTLD_NOW resolves every undefined symbol at load, so a missing one fails here and not at the
  // first call; RTLD_LOCAL keeps this library's symbols from resolving libraries loaded after it.
  t.handle = dlopen((std::string(ORV_BIN_DIR) + "/libTelqua.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(t.handle, nullptr) << dlerror();
  // On a failed load, handle stays null and the function pointers stay unbound; callers check
  // handle before calling any of them.
  if (!t.handle) return t;
  Bind(t.handle, t.begin, "vemomix_begin");
  Bind(t.handle, t.init, "vemomix_init");
  Bind(t.handle, t.change, "vemomix_change");
  Bind(t.handle, t.get, "vemomix_get");
  Bind(t.handle, t.set, "vemomix_set");
  return t;
}

// Lists the dynamic symbols the library defines, taking the third field of each nm line:
// "0000000000001234 T audiomix_init" gives "audiomix_init". Lines that do not yield all three
// fields are skipped. If popen fails, the list is empty.
std::vector<std::string> ExportedNames(const char* lib) {
  const std::string cmd = "nm -D --defined-only " + std::string(ORV_BIN_DIR) + "/" + lib;
  std::vector<std::string> names;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return names;
  char line[512];
  while (fgets(line, sizeof(line), p)) {
    char type[8], name[256];
    unsigned long long addr;
    if (sscanf(line, "%llx %7s %255s", &addr, type, name) == 3) names.push_back(name);
  }
  pclose(p);
  // Sorted so the result can be compared with an alphabetical list whatever order nm prints.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BrevixExports, ExportsExactlyTheTwelveNames) {
  // Kept in alphabetical order to match the sorted result; any extra or missing export fails the
  // comparison.
  const std::vector<std::string> expected = {
      "audiomix_begin",       "audiomix_change",         "audiomix_close",      "audiomix_datarefresh",
      "audiomix_get_ch",      "audiomix_get_dispstatus", "audiomix_get_sample", "audiomix_init",
      "audiomix_set_mainwnd", "audiomix_set_title",      "audiomix_setdisp",    "audiomix_setiir"};
  EXPECT_EQ(ExportedNames("libBrevix.so"), expected);
}

TEST(BrevixExports, LifecycleWithoutWindow) {
  BrevixLibrary& b = LoadBrevix();
  ASSERT_NE(b.handle, nullptr);
  b.begin(0x381002);
  // The channel count is checked only while the rate still reads 1, since another test in this
  // program may already have initialised the shared library.
  if (b.get_sample() == 1) {
    EXPECT_EQ(b.get_ch(), 0);  // before any initialisation
  }
  EXPECT_EQ(b.init(22050, 1, 1), 0);
  EXPECT_EQ(b.get_sample(), 22050);
  EXPECT_EQ(b.get_ch(), 1);
  EXPECT_EQ(b.init(1000000, 7, 0), 0);  // refused: nothing changes
  EXPECT_EQ(b.get_sample(), 22050);
  EXPECT_EQ(b.get_ch(), 1);
  EXPECT_EQ(b.get_dispstatus(), 0);  // no window: never shown
  b.setdisp(1);
  b.setdisp(2);
  EXPECT_EQ(b.get_dispstatus(), 0);
  EXPECT_EQ(b.setiir(7), 7);
  int marker = 0;
  // Only an address to hand over and get back; it is never used as a real window.
  HWND host = reinterpret_cast<HWND>(&marker);
  EXPECT_EQ(b.set_mainwnd(host), host);
  EXPECT_EQ(b.set_title("广告制作声音音频静态调整"),
            static_cast<int>(std::strlen("广告制作声音音频静态调整") + 1));
  const std::string longTitle(2000, 'x');
  EXPECT_EQ(b.set_title(longTitle.c_str()), 512);
  EXPECT_EQ(b.set_title(nullptr), 0);
  EXPECT_EQ(b.datarefresh(), 0);
}

TEST(BrevixExports, FlatEqualiserAndUntouchedBlocks) {
  BrevixLibrary& b = LoadBrevix();
  ASSERT_NE(b.handle, nullptr);
  b.begin(0);
  b.init(44100, 2, 0);
  std::vector<short> in = Sine(3000, 2, 440, 44100, 20000), out = in;
  // The length is in bytes, two per sample: 3000 frames × 2 channels = 6000 samples = 12000 bytes,
  // which is also what change returns.
  EXPECT_EQ(b.change(out.data(), static_cast<int>(out.size() * 2), 1), static_cast<int>(out.size() * 2));
  EXPECT_EQ(out, in);  // everything off
  b.setiir(1);
  out = in;
  b.change(out.data(), static_cast<int>(out.size() * 2), 0);
  for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], 0.5625 * in[i], 2.5) << i;

  // 9000 frames: more than one work buffer.
  std::vector<short> big = Sine(9000, 2, 300, 44100, 12000), bigIn = big;
  b.change(big.data(), static_cast<int>(big.size() * 2), 0);
  for (size_t i = 0; i < big.size(); ++i) ASSERT_NEAR(big[i], 0.5625 * bigIn[i], 2.5) << i;

  // Rates without stored tables get bands designed for them: the voice is equalised there too.
  b.init(16000, 1, 0);
  b.setiir(1);
  std::vector<short> at16 = Sine(2000, 1, 440, 16000, 9000), at16In = at16;
  b.change(at16.data(), static_cast<int>(at16.size() * 2), 0);
  for (size_t i = 0; i < at16.size(); ++i) ASSERT_NEAR(at16[i], 0.5625 * at16In[i], 2.5) << i;
}

TEST(BothLibraries, KeepSeparateEqualiserStates) {
  Telqua& t = LoadTelqua();
  BrevixLibrary& b = LoadBrevix();
  ASSERT_NE(t.handle, nullptr);
  ASSERT_NE(b.handle, nullptr);
  t.begin();
  b.begin(0);
  t.init(44100, 1, 0);
  // Zeroed so any field that get leaves unwritten has a known value before set sends the record
  // back.
  FxSettingsRecord r;
  std::memset(&r, 0, sizeof(r));
  t.get(&r);
  r.eqOn = 1;
  r.eqPreset.bandCount = 31;
  for (int g = 0; g < 31; ++g) r.eqPreset.gainDb[g] = 20;
  t.set(r);

  // The voice library's own initialisation resets only its own equaliser.
  b.init(48000, 1, 0);
  b.setiir(1);
  std::vector<short> in = Sine(4000, 1, 1000, 48000, 8000), voice = in;
  b.change(voice.data(), static_cast<int>(voice.size() * 2), 0);
  for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(voice[i], 0.5625 * in[i], 2.5) << i;

  std::vector<short> fx = Sine(44100, 1, 1000, 44100, 8000);
  t.change(fx.data(), static_cast<int>(fx.size() * 2));
  double peak = 0;
  // Only the second half second is measured, from sample 22050 of the 44100, so the equaliser has
  // settled on the tone.
  for (size_t i = 22050; i < fx.size(); ++i) peak = std::max(peak, std::fabs(static_cast<double>(fx[i])));
  EXPECT_GT(peak, 8000 * 1.3);  // still boosted: the effects library kept its 31 bands at +20 dB
  std::memset(&r, 0, sizeof(r));
  t.get(&r);
  EXPECT_EQ(r.eqPreset.bandCount, 31);
}

}  // namespace
