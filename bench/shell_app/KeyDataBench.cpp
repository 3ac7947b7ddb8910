// Start-up's load of a full catalogue: 40960 key words and 40960 catalogue records, each record
// checked for its template file, beside reading the same bytes of both files with one read each.
// Both sides read into memory fresh from the system each time, as a start-up does: memory already
// touched would leave out the page faults, which cost more than the reading itself.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "online/KeyDataFiles.h"
#include "program/Globals.h"
#include "webdata/CatalogueRecords.h"

namespace {

namespace fs = std::filesystem;

// A key-data folder with both files full; one template in a hundred is there.
class FullCatalogue {
 public:
  FullCatalogue() {
    std::string pattern = (fs::temp_directory_path() / "orv-bench-keydata-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    std::snprintf(g_szKeyDataDir, sizeof g_szKeyDataDir, "%s", folder_.c_str());
    std::vector<KeyPhraseRecord> keys(kMaxKeyPhraseRecords);
    for (int i = 0; i < kMaxKeyPhraseRecords; ++i) {
      keys[i].id = i;
      std::snprintf(keys[i].clip, sizeof keys[i].clip, "clip_%d.mp3key", i);
    }
    std::vector<AdCatalogueRecord> ads(kMaxAdCatalogueRecords);
    for (int i = 0; i < kMaxAdCatalogueRecords; ++i) {
      ads[i].ad_id = i;
      std::snprintf(ads[i].name, sizeof ads[i].name, "ad_%d.tpl", i);
      if (i % 100 == 0) Write(folder_ + "/" + ads[i].name, "template", 8);
    }
    WriteRecords("key.dat", keys);
    WriteRecords("adinfo.dat", ads);
  }
  ~FullCatalogue() { fs::remove_all(folder_); }
  const std::string& Folder() const { return folder_; }

 private:
  static void Write(const std::string& path, const void* data, std::size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  template <class Record>
  void WriteRecords(const char* name, const std::vector<Record>& records) {
    const auto count = static_cast<std::int32_t>(records.size());
    std::string bytes(reinterpret_cast<const char*>(&count), sizeof count);
    bytes.append(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record));
    Write(folder_ + "/" + name, bytes.data(), bytes.size());
  }
  std::string folder_;
};

FullCatalogue& Catalogue() {
  static FullCatalogue catalogue;
  return catalogue;
}

void BM_StartupKeyDataLoad(benchmark::State& state) {
  Catalogue();
  bool whole = true;
  for (auto _ : state) {
    LoadKeyData();
    benchmark::DoNotOptimize(g_pAdCatalogue);
    state.PauseTiming();
    whole = whole && g_nKeyPhraseCount == kMaxKeyPhraseRecords && g_nAdCatalogueCount == kMaxAdCatalogueRecords &&
            g_pAdCatalogue[100].file_present == 1;
    FreeRecordArrays();
    state.ResumeTiming();
  }
  if (!whole) state.SkipWithError("the catalogue did not load whole");
}
BENCHMARK(BM_StartupKeyDataLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The reference: both files read into fresh memory with one read each, nothing checked.
void BM_ReferencePlainRead(benchmark::State& state) {
  const std::string folder = Catalogue().Folder();
  const std::size_t size = sizeof(std::int32_t) + sizeof(KeyPhraseRecord) * kMaxKeyPhraseRecords;
  for (auto _ : state) {
    for (const char* name : {"/key.dat", "/adinfo.dat"}) {
      void* buffer = std::calloc(1, size);
      const int fd = open((folder + name).c_str(), O_RDONLY);
      benchmark::DoNotOptimize(read(fd, buffer, size));
      close(fd);
      state.PauseTiming();
      std::free(buffer);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ReferencePlainRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
