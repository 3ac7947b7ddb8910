// What an update of a 200 MB program folder costs the machine: the install (unpack into staging,
// the note of the moves, the moves), the start after an install stopped in its moves, in the folder
// and in a copy of it, beside unpacking the same archive alone and beside the system's SHA-256
// (libcrypto) of the unpacked bytes, read from their files as the moves read them. The steps run in
// turn, round after round, each on a fresh folder; medians of the rounds' CPU (user + system of the
// process) and wall times.
//   update_cost_bench [--rounds N] [--megabytes M] [--work FOLDER]
// The archive is written once into ~/.cache/orvane-bench/; the folders go to FOLDER (default the
// temporary folder) and are removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <minizip/zip.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "updater/UnpackerApi.h"
#include "updater/UpdateInstaller.h"
#include "updater/moves/PendingUpdate.h"
#include "updater/moves/Sha256.h"

namespace fs = std::filesystem;

namespace {

// The name the archive gets inside each program folder, and the name handed to the installer.
constexpr char kArchive[] = "softup.rar";

struct Options {
  int rounds = 5;
  int megabytes = 200;
  fs::path work = fs::temp_directory_path();
};

// The folder's files: a few large libraries and many small resources, in the shares of a release.
struct Shape {
  std::string name;
  std::uint64_t bytes;
};

// Splits the size into 136 files: two libraries of 32 and 16 percent, six of 6 percent, and 128
// resources sharing the last 16 percent. For 200 MB the total is 209715200 bytes, giving
// libOrvane.so 67108864 bytes and each resource 262144.
std::vector<Shape> FolderShape(int megabytes) {
  const std::uint64_t total = static_cast<std::uint64_t>(megabytes) << 20;
  std::vector<Shape> shape = {{"libOrvane.so", total * 32 / 100}, {"libplatform.so", total * 16 / 100}};
  for (int i = 0; i < 6; ++i) shape.push_back({"lib" + std::to_string(i) + ".so", total * 6 / 100});
  const int small = 128;
  for (int i = 0; i < small; ++i) shape.push_back({"resources/r" + std::to_string(i) + ".dat", total * 16 / 100 / small});
  return shape;
}

// Bytes that deflate to about half, as programs do; seed tells one version from another.
void FillBytes(std::uint64_t seed, std::vector<unsigned char>* bytes) {
  // Each byte is the low four bits of a xorshift state, forced to zero when bits 8 and 9 are both
  // clear. Values stay within 0..15, and one seed always yields the same bytes.
  std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (std::size_t i = 0; i < bytes->size(); ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    (*bytes)[i] = static_cast<unsigned char>((x & 0x0F) * ((x >> 8 & 3) != 0));
  }
}

// Fills the file in 1 MiB chunks, each from its own seed, cutting the last chunk to what remains.
// When the file cannot be opened, nothing is written and nothing is reported.
void WriteContent(const fs::path& path, std::uint64_t seed, std::uint64_t size) {
  fs::create_directories(path.parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  std::vector<unsigned char> chunk(1 << 20);
  for (std::uint64_t done = 0; f && done < size; done += chunk.size()) {
    FillBytes(seed++, &chunk);
    std::fwrite(chunk.data(), 1, static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - done)), f);
  }
  if (f) std::fclose(f);
}

// Builds the zip under a ".part" name and renames it into place only when every entry and the
// close succeeded, so CachedArchive never takes a half-written archive for a finished one. Seeds
// here start at 1000000 + i * 1000, against 2000000 + i * 1000 in MakeOldFolder.
bool WriteArchive(const fs::path& path, const std::vector<Shape>& shape) {
  fs::create_directories(path.parent_path());
  const fs::path partial = path.string() + ".part";
  zipFile zip = zipOpen64(partial.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  std::vector<unsigned char> chunk(1 << 20);
  for (std::size_t i = 0; i < shape.size(); ++i) {
    zip_fileinfo info{};
    info.dosDate = ((44ul << 9 | 3ul << 5 | 15ul) << 16) | (10ul << 11 | 30ul << 5);  // 2024-03-15 10:30
    info.external_fa = 0100755ul << 16;
    // Each entry is deflated at the default level; the final argument asks for Zip64 records.
    ok = ok && zipOpenNewFileInZip4_64(zip, shape[i].name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                       0, 3 << 8, 0, 1) == ZIP_OK;
    std::uint64_t seed = 1000000 + i * 1000;
    for (std::uint64_t done = 0; ok && done < shape[i].bytes; done += chunk.size()) {
      FillBytes(seed++, &chunk);
      const auto n = static_cast<unsigned>(std::min<std::uint64_t>(chunk.size(), shape[i].bytes - done));
      ok = zipWriteInFileInZip(zip, chunk.data(), n) == ZIP_OK;
    }
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  ok = zipClose(zip, nullptr) == ZIP_OK && ok;
  std::error_code ec;
  if (ok) fs::rename(partial, path, ec);
  return ok && !ec;
}

// One archive per size is kept in the home folder's cache, or under /tmp without HOME, and written
// only when absent. An empty path tells main that writing failed.
fs::path CachedArchive(int megabytes) {
  const char* home = std::getenv("HOME");
  const fs::path path = fs::path(home ? home : "/tmp") / ".cache/orvane-bench" /
                        ("update-" + std::to_string(megabytes) + "mb-2.zip");
  if (!fs::exists(path)) {
    std::printf("writing %s ...\n", path.c_str());
    std::fflush(stdout);
    if (!WriteArchive(path, FolderShape(megabytes))) return {};
  }
  return path;
}

void MakeOldFolder(const fs::path& folder, const std::vector<Shape>& shape) {
  for (std::size_t i = 0; i < shape.size(); ++i) WriteContent(folder / shape[i].name, 2000000 + i * 1000, shape[i].bytes);
  WriteContent(folder / "Quenzo.ini", 7, 4096);
}

// A copy with new inodes, as cp -r makes it.
void CopyFolder(const fs::path& from, const fs::path& to) {
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

void PlaceArchive(const fs::path& archive, const fs::path& folder) {
  // A hard link avoids copying the archive each round; when linking fails, as it does across file
  // systems, the archive is copied instead.
  if (link(archive.c_str(), (folder / kArchive).c_str()) != 0) fs::copy_file(archive, folder / kArchive);
}

struct Times {
  double cpu = 0, wall = 0;
};

// RUSAGE_SELF counts only this process, so the forked install of StopInTheMiddle never enters a
// step's CPU.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

Times Measure(const std::function<void()>& work) {
  const double cpu = ProcessCpuSeconds();
  const auto wall = std::chrono::steady_clock::now();
  work();
  return {ProcessCpuSeconds() - cpu, std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count()};
}

// Unpacking alone: every entry inflated into a file of its own, nothing else.
void UnpackOnly(const fs::path& archive, const fs::path& into) {
  UnpackerHandle* handle = UnpackerOpen(archive.c_str(), nullptr);
  if (!handle) return;
  UnpackerEntry entry{};
  // Asking for entry -1 leaves the entry count in entry.index.
  UnpackerGetEntry(handle, -1, &entry);
  const int count = entry.index;
  for (int i = 0; i < count; ++i) {
    UnpackerGetEntry(handle, i, &entry);
    const fs::path path = into / entry.name;
    fs::create_directories(path.parent_path());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The descriptor travels through the pointer argument, and kExtractToHandle tells the unpacker
    // to take it as a handle.
    UnpackerExtractTo(handle, i, reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)), 0, kExtractToHandle);
    close(fd);
  }
  UnpackerClose(handle);
  // The install makes its unpacked files durable before it notes them.
  const int dir = open(into.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  syncfs(dir);
  close(dir);
}

// The unpacked files read and hashed, as the moves would read them.
template <typename Hash>
void HashFiles(const fs::path& folder, const std::vector<Shape>& shape) {
  // Hash needs Add and End. End finishes one file's digest and readies the next, so each file gets
  // its own digest, read in 64 KiB blocks.
  Hash hash;
  std::vector<char> buffer(1 << 16);
  for (const Shape& file : shape) {
    const int fd = open((folder / file.name).c_str(), O_RDONLY | O_CLOEXEC);
    for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) hash.Add(buffer.data(), static_cast<std::size_t>(n));
    close(fd);
    hash.End();
  }
}

// Puts the program's Sha256 in the Add and End form HashFiles expects, with one instantiation per
// engine.
template <Sha256::Engine kEngine>
struct OwnHash {
  Sha256 sha{kEngine};
  void Add(const void* data, std::size_t size) { sha.Add(data, size); }
  void End() {
    // Passing the digest to DoNotOptimize keeps the finishing work from being dropped; a fresh
    // object then takes the next file.
    std::string digest = sha.HexDigest();
    benchmark::DoNotOptimize(digest);
    sha = Sha256(kEngine);
  }
};

// libcrypto's SHA-256 in the same form. It owns its context, so copying is deleted, and it
// reinitialises the context after each digest.
struct SystemHash {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  SystemHash() { EVP_DigestInit_ex(context, EVP_sha256(), nullptr); }
  SystemHash(const SystemHash&) = delete;
  ~SystemHash() { EVP_MD_CTX_free(context); }
  void Add(const void* data, std::size_t size) { EVP_DigestUpdate(context, data, size); }
  void End() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    benchmark::DoNotOptimize(digest);
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
  }
};

// An install in a child process, killed after the middle move.
void StopInTheMiddle(const fs::path& folder, std::size_t moves) {
  // A forked child runs the install so SIGKILL stops it without any unwinding, as a crash in the
  // moves would. With the 136 files of FolderShape, the hook kills it when it reports done == 68.
  const pid_t child = fork();
  if (child == 0) {
    UpdateInstaller installer(folder.string());
    installer.SetMoveHook([moves](std::size_t done) {
      if (done == moves / 2) raise(SIGKILL);
    });
    installer.Install(kArchive);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

// An even count takes the upper middle value, so four rounds give the third smallest; no values
// give 0.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Reads name and value pairs. Unknown names are skipped, a last name without a value is ignored,
// and a non-numeric count reads as 0 and is raised to 1.
Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--rounds") options.rounds = std::max(1, std::atoi(argv[i + 1]));
    if (name == "--megabytes") options.megabytes = std::max(1, std::atoi(argv[i + 1]));
    if (name == "--work") options.work = argv[i + 1];
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ReadOptions(argc, argv);
  const std::vector<Shape> shape = FolderShape(options.megabytes);
  const fs::path archive = CachedArchive(options.megabytes);
  if (archive.empty()) {
    std::fprintf(stderr, "the archive cannot be written\n");
    return 1;
  }
  // The process id keeps concurrent runs apart; the folder is cleared first in case a run with
  // this id left one behind.
  const fs::path root = options.work / ("orv-update-cost-" + std::to_string(getpid()));
  fs::remove_all(root);
  const fs::path old = root / "old";
  // The old folder is written once and copied by every install step, so each round starts from the
  // same bytes.
  MakeOldFolder(old, shape);
  std::uint64_t bytes = 0;
  for (const Shape& file : shape) bytes += file.bytes;

  // prepare runs outside the timing and run inside it; cpu and wall gather one value per round.
  struct Step {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> run;
    std::vector<double> cpu = {}, wall = {};
  };
  const fs::path folder = root / "folder", copy = root / "copy", unpacked = root / "unpacked";
  auto fresh = [&] {
    fs::remove_all(folder);
    fs::remove_all(copy);
    fs::remove_all(unpacked);
  };
  auto stopped = [&] {
    fresh();
    CopyFolder(old, folder);
    PlaceArchive(archive, folder);
    StopInTheMiddle(folder, shape.size());
  };
  std::vector<Step> steps;
  steps.push_back({"unpack alone (zip layer into files)", fresh, [&] { UnpackOnly(archive, unpacked); }});
  steps.push_back({"install",
                   [&] {
                     fresh();
                     CopyFolder(old, folder);
                     PlaceArchive(archive, folder);
                   },
                   [&] { UpdateInstaller(folder.string()).Install(kArchive); }});
  steps.push_back({"start after a stopped install", stopped, [&] { FinishPendingUpdate(folder.string()); }});
  steps.push_back({"start after a stopped install, copied folder",
                   [&] {
                     stopped();
                     CopyFolder(folder, copy);
                   },
                   [&] { FinishPendingUpdate(copy.string()); }});
  // Only the first hashing step of a round unpacks, because the earlier steps cleared unpacked
  // through fresh. Later hashing steps reuse the folder, so they time only reading and hashing.
  auto unpackedOnce = [&] {
    if (!fs::exists(unpacked)) UnpackOnly(archive, unpacked);
  };
  steps.push_back({"own SHA-256 of the new files, portable code", unpackedOnce,
                   [&] { HashFiles<OwnHash<Sha256::Engine::kPortable>>(unpacked, shape); }});
  // The table has a SHA-extensions row only where Sha256::Runs reports that engine usable.
  if (Sha256::Runs(Sha256::Engine::kShaExtensions)) {
    steps.push_back({"own SHA-256 of the new files, SHA extensions", unpackedOnce,
                     [&] { HashFiles<OwnHash<Sha256::Engine::kShaExtensions>>(unpacked, shape); }});
  }
  steps.push_back({"libcrypto SHA-256 of the new files", unpackedOnce,
                   [&] { HashFiles<SystemHash>(unpacked, shape); }});

  for (int round = 0; round < options.rounds; ++round) {
    for (Step& step : steps) {
      step.prepare();
      const Times t = Measure(step.run);
      step.cpu.push_back(t.cpu);
      step.wall.push_back(t.wall);
    }
  }
  fs::remove_all(root);

  // The first step is always unpack alone and the last is always libcrypto, which is pushed last;
  // each row's median CPU is divided by both.
  const double floor = Median(steps[0].cpu), system = Median(steps.back().cpu);
  std::printf("\n%.0f MB in %zu files, medians of %d rounds (ms)\n", static_cast<double>(bytes) / (1 << 20),
              shape.size(), options.rounds);
  std::printf("%-46s %8s %8s %9s %9s\n", "step", "cpu", "wall", "/unpack", "/libcrypto");
  for (const Step& step : steps) {
    const double cpu = Median(step.cpu);
    std::printf("%-46s %8.0f %8.0f %9.2f %9.2f\n", step.name, cpu * 1e3, Median(step.wall) * 1e3, cpu / floor,
                cpu / system);
  }
  return 0;
}
