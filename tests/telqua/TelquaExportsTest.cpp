// The exports and the settings record, through the loaded library.
#include <cstring>
#include <thread>

#include "tests/telqua/TelquaLibrary.h"

namespace {

// Fixture whose tests share one library loaded for the whole process. SetUp captures the engine's
// record after the first init. TearDown writes that record back after the same init.
class TelquaExports : public ::testing::Test {
 protected:
  // The function-local static keeps the handle for the process. If dlopen fails, handle stays
  // null, so the next call tries the load again.
  static TelquaLibrary& Lib() {
    static TelquaLibrary lib;
    if (!lib.handle) lib.Load();
    return lib;
  }
  // The library lives for the whole process and keeps its engine's values across init, so each
  // test puts back the values the library first had: the tests pass in any order.
  static FxSettingsRecord& Pristine() {
    // Stays zeroed until the first SetUp fills it from get.
    static FxSettingsRecord r;
    return r;
  }
  void SetUp() override {
    // Called on its own first, so an ASSERT failure inside Load shows up as a fatal failure before
    // any export pointer is used.
    Lib();
    if (HasFatalFailure()) return;
    // begin runs before every test, including those after the first capture.
    Lib().begin();
    // The capture happens once only. Later SetUps would otherwise take whatever an earlier test
    // left behind as the values to restore.
    static bool taken = false;
    if (taken) return;
    // The capture follows init(44100, 2, 0), the same call TearDown makes before restoring, so the
    // restored record is set under the same initialisation.
    Lib().init(44100, 2, 0);
    // Zeroed first because get leaves some bytes as the caller had them, which
    // GetLeavesUnusedBytesAsTheCallerHadThem shows. Unwritten bytes are then always 0.
    std::memset(&Pristine(), 0, sizeof(FxSettingsRecord));
    Lib().get(&Pristine());
    taken = true;
  }
  void TearDown() override {
    // With no handle every export pointer may be null, so nothing can be restored.
    if (!Lib().handle) return;
    Lib().begin();
    // init must come before set. SetIsRefusedWithoutAnInitialisationAtAnEqualiserRate shows that
    // set is ignored after close and begin until an init at an accepted rate.
    Lib().init(44100, 2, 0);
    Lib().set(Pristine());
  }
  // Zeroes the copy before get, so bytes that get does not write read as 0 and two Get results
  // compare by value.
  FxSettingsRecord Get() {
    FxSettingsRecord r;
    std::memset(&r, 0, sizeof(r));
    Lib().get(&r);
    return r;
  }
};

// Lists the dynamic symbols the built library defines, using nm. Any extra or missing exported
// name fails the comparison with the sixteen expected names.
TEST_F(TelquaExports, ExportsExactlyTheSixteenNames) {
  const std::string cmd = "nm -D --defined-only " + std::string(ORV_BIN_DIR) + "/libTelqua.so";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<std::string> names;
  char line[512];
  while (fgets(line, sizeof(line), p)) {
    char type[8], name[256];
    unsigned long long addr;
    // Lines that do not parse into address, type and name are skipped. The %7s and %255s widths
    // keep each field inside its buffer.
    if (sscanf(line, "%llx %7s %255s", &addr, type, name) == 3) names.push_back(name);
  }
  pclose(p);
  // Sorted so nm's output order does not matter. The expected list is in the same byte order,
  // where '_' sorts before lower-case letters, so set_wintran comes before setdisp.
  std::sort(names.begin(), names.end());
  const std::vector<std::string> expected = {
      "vemomix_begin",   "vemomix_change",         "vemomix_close",       "vemomix_datarefresh",
      "vemomix_get",     "vemomix_get_dispstatus", "vemomix_get_wintran", "vemomix_init",
      "vemomix_set",     "vemomix_set_dispmode",   "vemomix_set_mainwnd", "vemomix_set_wintran",
      "vemomix_setdisp", "vemomix_setecho",        "vemomix_setiir",      "vemomix_setlevel"};
  EXPECT_EQ(names, expected);
}

TEST_F(TelquaExports, TransparencyAndDisplayWithoutWindow) {
  struct Case {
    int set;
    int expected;
  };
  // The stored transparency follows the sign only: 5 and 1 read back as 1, while 0 and -3 read
  // back as -1.
  for (Case c : {Case{5, 1}, Case{0, -1}, Case{-3, -1}, Case{1, 1}}) {
    Lib().set_wintran(c.set);
    EXPECT_EQ(Lib().get_wintran(), c.expected) << c.set;
  }
  // Without a window the display calls change nothing: the window counts as hidden. The window
  // that vemomix_begin made is gone after vemomix_close.
  Lib().close();
  // An init whose third argument is 1 still leaves the status at 0, because close has already
  // removed the window.
  Lib().init(44100, 2, 1);
  EXPECT_EQ(Lib().get_dispstatus(), 0);
  Lib().setdisp(1);
  EXPECT_EQ(Lib().get_dispstatus(), 0);
  Lib().set_dispmode(1);
  // A null main window, together with the display mode and setlevel calls, must still leave the
  // status at 0.
  Lib().set_mainwnd(nullptr);
  Lib().setlevel();
  EXPECT_EQ(Lib().get_dispstatus(), 0);
}

// setiir and setecho keep only the low byte of their int. 256 stores 0, 257 stores 1, and 2 stores
// 2, so the flag is not reduced to 0 or 1.
TEST_F(TelquaExports, OnFlagsTakeTheLowByte) {
  Lib().init(44100, 2, 0);
  struct Case {
    int value;
    uint8_t stored;
  };
  for (Case c : {Case{1, 1}, Case{256, 0}, Case{257, 1}, Case{2, 2}, Case{0, 0}}) {
    Lib().setiir(c.value);
    Lib().setecho(c.value);
    const FxSettingsRecord r = Get();
    EXPECT_EQ(r.eqOn, c.stored) << c.value;
    EXPECT_EQ(r.echoOn, c.stored) << c.value;
  }
}

TEST_F(TelquaExports, DefaultsAfterInit) {
  Lib().init(44100, 2, 0);
  const FxSettingsRecord r = Get();
  // The sixteen on flags in record field order. All of them are expected off after init.
  const uint8_t flags[] = {r.eqOn,  r.echoOn, r.pitchOn,   r.flangerOn,   r.chorusOn,     r.phaserOn,
                           r.modOn, r.compOn, r.reverbOn,  r.overdriveOn, r.distortionOn, r.gateOn,
                           r.wahOn, r.bassOn, r.vibratoOn, r.invertOn};
  for (uint8_t f : flags) EXPECT_EQ(f, 0);
  EXPECT_EQ(r.eqPreset.bandCount, 10);
  for (int g : r.eqPreset.gainDb) EXPECT_EQ(g, 0);
  EXPECT_EQ(r.eqPreGainPos, 12);
  // The chain starts as effect numbers 1 to 16 in ascending order.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(r.chainOrder[i], i + 1);
  EXPECT_EQ(r.gateHoldSamples, 176);
  EXPECT_EQ(r.gateReleaseSamples, 44100);
  EXPECT_FLOAT_EQ(r.echoDelaySec, 0.6f);
  EXPECT_FLOAT_EQ(r.echoLevel, 0.5f);
  EXPECT_EQ(r.pitchFrameSize, 2048);
  EXPECT_EQ(r.pitchOversampling, 4);
  EXPECT_EQ(r.flangerWet, 250);
  EXPECT_EQ(r.chorusDry, 200);
  EXPECT_FLOAT_EQ(r.phaserMinHz, 440);
  EXPECT_FLOAT_EQ(r.phaserMaxHz, 1600);
  EXPECT_FLOAT_EQ(r.phaserFeedback, 69);
  EXPECT_FLOAT_EQ(r.phaserDepth, 10);
  EXPECT_EQ(r.modGainDb, -10);
  EXPECT_EQ(r.modGainDbCopy, -10);
  EXPECT_EQ(r.compThresholdDb, -20);
  EXPECT_EQ(r.reverbTaps, 20);
  EXPECT_EQ(r.reverbWetDb, -10);
  EXPECT_EQ(r.overdriveSensitivity, 520);
  EXPECT_EQ(r.distortionDrive, 555);
  EXPECT_EQ(r.gateCloseThreshold, 410);
  EXPECT_EQ(r.bassGainDb, 12);
}

// Changes many fields away from their defaults under a 48000 Hz mono init. memcmp over the whole
// record then requires get to return every byte that set was given.
TEST_F(TelquaExports, SettingsRoundTrip) {
  Lib().init(48000, 1, 0);
  FxSettingsRecord r = Get();
  r.eqOn = 1;
  r.eqPreset.bandCount = 15;
  for (int b = 0; b < 15; ++b) r.eqPreset.gainDb[b] = b - 7;  // -3 and other odd gains keep their value
  r.eqSecondPass = 1;
  r.eqPreGainPos = 20;
  r.echoOn = 1;
  r.echoDelaySec = 1.2f;
  r.echoLevel = 0.3f;
  r.pitchOctaves = 0.5f;
  r.pitchOversampling = 6;
  r.pitchFrameSize = 4096;
  r.flangerDepth = 33;
  r.chorusFreq = 17;
  r.phaserOn = 1;
  r.phaserMinHz = 500;
  r.phaserFeedback = 42;
  r.phaserDepth = 7;
  r.modShape = 1;
  r.modGainDb = -20;
  r.modGainDbCopy = -20;
  r.compRatioTenths = 9;
  r.reverbTaps = 55;
  r.reverbFeedbackDb = -40;
  r.overdriveLowPassOn = 1;
  r.distortionNoiseHz = 7000;
  r.gateReleaseSamples = 22050;
  r.wahFreq = 12;
  r.bassGainDb = 30;
  r.vibratoDepth = 60;
  r.invertOn = 1;
  // Three entries followed by zeros. get writes back only the kept entries, and back was zeroed,
  // so its remaining bytes match r's zeros either way.
  const uint8_t order[16] = {3, 1, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::memcpy(r.chainOrder, order, 16);
  Lib().set(r);

  FxSettingsRecord back;
  std::memset(&back, 0, sizeof(back));
  Lib().get(&back);
  EXPECT_EQ(std::memcmp(&back, &r, sizeof(r)), 0);
  EXPECT_EQ(back.eqPreset.gainDb[4], -3);
  EXPECT_FLOAT_EQ(back.phaserMinHz, 500);
  EXPECT_EQ(back.chainOrder[0], 3);
  EXPECT_EQ(back.chainOrder[1], 1);
}

// The output is filled with 0xAA before get. Each listed byte offset must still hold 0xAA
// afterwards, so get writes only its fields, not the whole record.
TEST_F(TelquaExports, GetLeavesUnusedBytesAsTheCallerHadThem) {
  Lib().init(44100, 2, 0);
  FxSettingsRecord r = Get();
  // In 2, 0, 17, 1, the 0 and the 17 are skipped rather than ending the list. Only 2 and 1 come
  // back, as the first two bytes.
  const uint8_t order[16] = {2, 0, 17, 1};
  std::memcpy(r.chainOrder, order, 16);
  Lib().set(r);
  FxSettingsRecord out;
  std::memset(&out, 0xAA, sizeof(out));
  Lib().get(&out);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&out);
  for (int offset : {1, 2, 3, 201, 209, 221, 237, 261, 285, 309, 333, 353, 385, 401, 425, 449, 469, 481, 483})
    EXPECT_EQ(bytes[offset], 0xAA) << offset;
  EXPECT_EQ(out.chainOrder[0], 2);
  EXPECT_EQ(out.chainOrder[1], 1);
  // Only as many chain bytes as kept entries are written. The other fourteen keep the caller's
  // 0xAA.
  for (int i = 2; i < 16; ++i) EXPECT_EQ(out.chainOrder[i], 0xAA) << i;
  // The preset's name and builtIn bytes are written by get, as 0 here, even though the rest of the
  // record was 0xAA.
  EXPECT_EQ(out.eqPreset.name[0], 0);
  EXPECT_EQ(out.eqPreset.builtIn, 0);
}

// After close and begin with no init, set is ignored. It is also ignored after an init at 32000
// Hz. It takes effect after an init at 22050 Hz.
TEST_F(TelquaExports, SetIsRefusedWithoutAnInitialisationAtAnEqualiserRate) {
  Lib().close();
  Lib().begin();
  FxSettingsRecord r = Get();
  r.compOn = 1;
  Lib().set(r);
  EXPECT_EQ(Get().compOn, 0);

  Lib().init(32000, 2, 0);
  Lib().set(r);
  EXPECT_EQ(Get().compOn, 0);

  Lib().init(22050, 2, 0);
  Lib().set(r);
  EXPECT_EQ(Get().compOn, 1);
}

TEST_F(TelquaExports, OutOfRangeFieldsAreBroughtIntoRange) {
  Lib().init(44100, 2, 0);
  FxSettingsRecord r;
  // Every byte starts as 0x7F, so each integer field holds a large positive value unless it is set
  // below.
  std::memset(&r, 0x7F, sizeof(r));
  r.echoDelaySec = std::nanf("");
  r.echoLevel = -5;
  r.pitchOctaves = 1e30f;
  r.phaserMinHz = -std::numeric_limits<float>::infinity();
  // 7 is not a band count the engine takes, and it comes back as 10.
  r.eqPreset.bandCount = 7;
  // -1000 dB is held to -20. gainDb[1], left at the 0x7F pattern, is held to +20.
  r.eqPreset.gainDb[0] = -1000;
  r.wahFeedback = 0;
  r.reverbDecay = 0;
  r.modPeriodMs = 0;
  r.vibratoFreq = -5;
  for (uint8_t* flag : {&r.eqOn, &r.echoOn, &r.pitchOn, &r.flangerOn, &r.chorusOn, &r.phaserOn, &r.modOn,
                        &r.compOn, &r.reverbOn, &r.overdriveOn, &r.distortionOn, &r.gateOn, &r.wahOn,
                        &r.bassOn, &r.vibratoOn, &r.invertOn})
    *flag = 1;
  // A valid full chain, so every switched-on effect runs in the blocks below.
  for (int i = 0; i < 16; ++i) r.chainOrder[i] = static_cast<uint8_t>(i + 1);
  Lib().set(r);
  const FxSettingsRecord back = Get();
  EXPECT_FLOAT_EQ(back.echoDelaySec, 0.6f);
  EXPECT_FLOAT_EQ(back.echoLevel, 0);
  EXPECT_FLOAT_EQ(back.pitchOctaves, 1);
  EXPECT_FLOAT_EQ(back.phaserMinHz, 10);
  EXPECT_EQ(back.eqPreset.bandCount, 10);
  EXPECT_EQ(back.eqPreset.gainDb[0], -20);
  EXPECT_EQ(back.eqPreset.gainDb[1], 20);
  EXPECT_EQ(back.eqPreGainPos, 24);
  EXPECT_EQ(back.wahFeedback, 1);
  EXPECT_EQ(back.reverbTaps, 100);
  EXPECT_EQ(back.reverbDecay, 1);
  EXPECT_EQ(back.modPeriodMs, 1);
  EXPECT_EQ(back.modShape, 1);
  EXPECT_EQ(back.vibratoFreq, 1);
  EXPECT_EQ(back.gateHoldSamples, 17640);

  // Every effect at the ends of its ranges still gives samples, block after block.
  std::vector<short> pcm = Sine(44100, 2, 440, 44100, 30000);
  // Steps of 4096 stereo frames, which is 8192 shorts. change takes a byte count, hence the final
  // *2. The 88200 samples give ten full blocks and a last block of 6280 shorts.
  for (size_t at = 0; at < pcm.size(); at += 4096 * 2)
    Lib().change(pcm.data() + at, static_cast<int>(std::min<size_t>(4096 * 2, pcm.size() - at) * 2));
  // Passing means only that no block crashed or hung. The output samples are not checked.
  SUCCEED();
}

TEST_F(TelquaExports, ChangeHandlesOddSizesBigBlocksAndNoInitialisation) {
  Lib().close();
  Lib().begin();
  std::vector<short> pcm = {1000, -1000, 5};
  Lib().setiir(1);
  // Without an init, change returns the byte count it was given (6 bytes, three shorts) and leaves
  // the samples as they were, even with the equaliser on.
  EXPECT_EQ(Lib().change(pcm.data(), 6), 6);
  EXPECT_EQ(pcm, (std::vector<short>{1000, -1000, 5}));
  // A null buffer also just returns the count it was given.
  EXPECT_EQ(Lib().change(nullptr, 100), 100);

  Lib().init(44100, 2, 0);
  FxSettingsRecord r = Get();
  r.invertOn = 1;
  Lib().set(r);
  // 3 bytes is less than one stereo frame of 4 bytes, so inversion leaves pcm[0] alone.
  EXPECT_EQ(Lib().change(pcm.data(), 3), 3);  // less than a frame
  EXPECT_EQ(pcm[0], 1000);

  // 10000 frames: more than one work buffer.
  std::vector<short> big(20000 + 1);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<short>(i % 3000);
  // 40002 bytes is all 20001 shorts.
  EXPECT_EQ(Lib().change(big.data(), 40002), 40002);
  // Values of i % 3000 are at most 2999, so each negated value still fits a short.
  for (size_t i = 0; i < 20000; ++i) ASSERT_EQ(big[i], -static_cast<short>(i % 3000)) << i;
  EXPECT_EQ(big[20000], 20000 % 3000);  // the partial frame is left alone
}

// close turns off flags set through both set and setiir, and leaves the display status at 0.
TEST_F(TelquaExports, CloseSwitchesEverythingOff) {
  Lib().init(44100, 2, 0);
  FxSettingsRecord r = Get();
  r.reverbOn = r.compOn = r.invertOn = 1;
  Lib().set(r);
  Lib().setiir(1);
  Lib().close();
  const FxSettingsRecord back = Get();
  EXPECT_EQ(back.reverbOn + back.compOn + back.invertOn + back.eqOn, 0);
  EXPECT_EQ(Lib().get_dispstatus(), 0);
}

// One thread runs change on its block while the main thread issues 200 set and datarefresh calls.
// Passing needs only that neither thread crashes or hangs.
TEST_F(TelquaExports, SettingsChangeWhileBlocksRun) {
  Lib().init(44100, 2, 0);
  FxSettingsRecord base = Get();
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    // Each change rewrites pcm in place, so the loop keeps feeding back its own output.
    std::vector<short> pcm = Sine(1024, 2, 300, 44100, 12000);
    while (!stop.load()) Lib().change(pcm.data(), static_cast<int>(pcm.size() * 2));
  });
  for (int i = 0; i < 200; ++i) {
    FxSettingsRecord r = base;
    // i & 1 switches the four effects on and off on alternate records.
    r.reverbOn = r.flangerOn = r.compOn = r.eqOn = static_cast<uint8_t>(i & 1);
    r.reverbTaps = 1 + i % 100;
    // The band count alternates between 10 and 31 while blocks run.
    r.eqPreset.bandCount = (i % 2) ? 31 : 10;
    // Only the first entry changes. It cycles 1 to 16 while the base order stays behind it, so one
    // effect can appear twice in the chain.
    r.chainOrder[0] = static_cast<uint8_t>(1 + i % 16);
    Lib().set(r);
    Lib().datarefresh();
  }
  stop.store(true);
  // The thread is joined before the test returns, so TearDown's init and set do not run alongside
  // change.
  audio.join();
  SUCCEED();
}

}  // namespace
