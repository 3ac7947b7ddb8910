// What a start-up does with a settings file of 60 MB: three reads of a key each, then one edit that
// looks up 24 keys of the program's section (in its code page, as the program names them), writes
// each (missing) back and commits; beside the floor of that work, reading the file whole once and
// replacing it whole once. The 60 MB are short lines another writer left: in a section after the
// program's, before it, or inside it; or bare section headers ("[]") after the program's section or
// before it. The counter `copiesHeld` is the most the work held at once (operator new), in sizes of
// the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Profile.h"
#include "platform/base/ProfileEdit.h"
#include "platform/base/RegularFile.h"
#include "platform/base/TempFiles.h"
#include "tests/imaging/AllocationProbe.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBulkBytes = std::size_t{60} << 20;
constexpr int kProgramKeys = 24;

std::string Bulk() {
  std::string bulk;
  bulk.reserve(kBulkBytes + 64);
  char line[32];
  for (int i = 0; bulk.size() < kBulkBytes; ++i) {
    bulk.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "k%d=1\r\n", i)));
  }
  return bulk;
}

std::string BareHeaders() {
  std::string bulk;
  bulk.reserve(kBulkBytes + 64);
  while (bulk.size() < kBulkBytes) bulk += "[]\r\n";
  return bulk;
}

// The five files, made once.
class LargeSettings {
 public:
  LargeSettings() {
    std::string pattern = (fs::temp_directory_path() / "orv-bench-settings-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    const std::string bulk = Bulk(), program = "[Ardento]\r\nkept=1\r\n";
    shapes_[0] = program + "\r\n[Bulk]\r\n" + bulk;
    shapes_[1] = "[Bulk]\r\n" + bulk + "\r\n" + program;
    shapes_[2] = program + bulk;
    const std::string headers = BareHeaders();
    shapes_[3] = program + headers;
    shapes_[4] = headers + program;
  }
  ~LargeSettings() { fs::remove_all(folder_); }
  // The file of that shape in place, as it was made.
  std::string Put(int shape) const {
    const std::string path = folder_ + "/Quenzo.ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << shapes_[shape];
    return path;
  }
  std::size_t Size(int shape) const { return shapes_[shape].size(); }

 private:
  std::string folder_;
  std::string shapes_[5];
};

const LargeSettings& Settings() {
  static const LargeSettings settings;
  return settings;
}

void BM_StartupSettingsWork(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  bool read = true;
  std::size_t held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string file = Settings().Put(shape);
    state.ResumeTiming();
    AllocationProbe probe;
    char value[256];
    for (int i = 0; i < 3; ++i)
      GetPrivateProfileStringA("Ardento", "kept", "", value, sizeof value, file.c_str());
    read = read && value[0] == '1';
    ProfileEdit edit(file.c_str());
    for (int k = 0; k < kProgramKeys; ++k) {
      const std::string key = "音乐广告设置" + std::to_string(k);
      if (edit.GetInt("Ardento", key.c_str(), -100) == static_cast<UINT>(-100)) {
        edit.WriteString("Ardento", key.c_str(), "0");
      }
    }
    read = read && edit.Commit();
    held = std::max(held, probe.Peak());
  }
  state.counters["copiesHeld"] = static_cast<double>(held) / static_cast<double>(Settings().Size(shape));
  if (!read) state.SkipWithError("the settings were not read or written");
}
BENCHMARK(BM_StartupSettingsWork)
    ->ArgName("bulkAfterBeforeInside_headersAfterBefore")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond);

// The floor: the file read whole once and replaced whole once.
void BM_ReadAndReplaceWhole(benchmark::State& state) {
  bool done = true;
  std::size_t held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string file = Settings().Put(0);
    state.ResumeTiming();
    AllocationProbe probe;
    const auto bytes = ReadRegularFile(file.c_str());
    done = done && bytes && ReplaceFileWhole(file, bytes->data(), bytes->size());
    held = std::max(held, probe.Peak());
  }
  state.counters["copiesHeld"] = static_cast<double>(held) / static_cast<double>(Settings().Size(0));
  if (!done) state.SkipWithError("the file was not read and replaced");
}
BENCHMARK(BM_ReadAndReplaceWhole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
