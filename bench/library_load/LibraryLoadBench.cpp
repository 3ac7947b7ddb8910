// The cost of opening each library as a host does (dlopen, every symbol bound, the library's
// start-up code run), each load in a fresh child process so that nothing is loaded already
// beyond what this program itself links. The floor is a library that links only SDL2 and
// pangocairo, what the libraries' windows need at the least.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Library {
  std::string name;
  std::string path;
};

std::vector<Library>& Libraries() {
  static std::vector<Library> libraries = {
      {"floor (SDL2 + pangocairo)", ORV_BENCH_DIR "/libload_floor.so"},
      {"libTelqua.so", ORV_BIN_DIR "/libTelqua.so"},
      {"libBrevix.so", ORV_BIN_DIR "/libBrevix.so"},
  };
  return libraries;
}

struct LoadFigure {
  double wall = 0;
  double cpu = 0;
  int objects = 0;  // shared objects the load brought in, the library included
  bool ok = false;
};

int LoadedObjects() {
  int count = 0;
  dl_iterate_phdr(
      [](dl_phdr_info*, size_t, void* data) {
        ++*static_cast<int*>(data);
        return 0;
      },
      &count);
  return count;
}

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

[[noreturn]] void LoadAndReport(const char* path, int out) {
  LoadFigure figure;
  const int before = LoadedObjects();
  const double wall = Seconds(CLOCK_MONOTONIC);
  const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  figure.cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
  figure.wall = Seconds(CLOCK_MONOTONIC) - wall;
  figure.objects = LoadedObjects() - before;
  figure.ok = handle != nullptr;
  if (handle == nullptr) std::fprintf(stderr, "%s\n", dlerror());
  const bool written = write(out, &figure, sizeof figure) == static_cast<ssize_t>(sizeof figure);
  _exit(written ? 0 : 1);
}

LoadFigure LoadInChild(const Library& library) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    LoadAndReport(library.path.c_str(), fds[1]);
  }
  close(fds[1]);
  LoadFigure figure;
  if (pid < 0 || read(fds[0], &figure, sizeof figure) != static_cast<ssize_t>(sizeof figure)) figure = {};
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return figure;
}

void BM_Load(benchmark::State& state) {
  const Library& library = Libraries()[static_cast<size_t>(state.range(0))];
  state.SetLabel(library.name.c_str());
  LoadFigure figure;
  for (auto _ : state) {
    figure = LoadInChild(library);
    if (!figure.ok) {
      state.SkipWithError("the library did not load");
      return;
    }
    state.SetIterationTime(figure.wall);
  }
  state.counters["objects"] = figure.objects;
}
BENCHMARK(BM_Load)->DenseRange(0, 2)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The libraries in turn, round after round, so that all see the same load of a shared machine.
void PrintSideBySide(int rounds) {
  const std::vector<Library>& libraries = Libraries();
  std::vector<std::vector<double>> wall(libraries.size()), cpu(libraries.size());
  std::vector<int> objects(libraries.size());
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < libraries.size(); ++i) {
      const LoadFigure figure = LoadInChild(libraries[i]);
      if (!figure.ok) {
        std::printf("%s did not load\n", libraries[i].path.c_str());
        return;
      }
      wall[i].push_back(figure.wall);
      cpu[i].push_back(figure.cpu);
      objects[i] = figure.objects;
    }
  }
  const double floor_wall = Median(wall[0]);
  const double floor_cpu = Median(cpu[0]);
  std::printf("\nmedians of %d alternating loads (ms; ratio to the floor)\n", rounds);
  std::printf("%-28s %8s %9s %7s %9s %7s\n", "library", "objects", "wall", "ratio", "CPU", "ratio");
  for (size_t i = 0; i < libraries.size(); ++i) {
    const double w = Median(wall[i]);
    const double c = Median(cpu[i]);
    std::printf("%-28s %8d %9.1f %7.2f %9.1f %7.2f\n", libraries[i].name.c_str(), objects[i], w * 1e3, w / floor_wall,
                c * 1e3, c / floor_cpu);
  }
}

}  // namespace

// Paths given after the benchmark's own options join the side-by-side loads, e.g. another build's libraries.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) Libraries().push_back({argv[i], argv[i]});
  benchmark::RunSpecifiedBenchmarks();
  PrintSideBySide(21);
  benchmark::Shutdown();
  return 0;
}
