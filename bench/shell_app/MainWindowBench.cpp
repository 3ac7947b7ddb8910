// Start to first paint of the main window, headless: the whole start-up (libraries, settings,
// frame, tabs and pages, speech, key data, catalogue thread) until the window has painted, beside
// the same dialog template made and painted as a plain dialog with nothing started.
#include <benchmark/benchmark.h>

#include "BenchProgram.h"

namespace {

using benchprogram::Setup;

void BM_MainWindowStartToFirstPaint(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    COrvaneDlg dlg;
    dlg.Create(COrvaneDlg::IDD, nullptr);
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    state.PauseTiming();
    if (!dlg.IsStarted()) state.SkipWithError("the start-up ended early");
    benchprogram::CloseMainWindow(dlg);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainWindowStartToFirstPaint)->Unit(benchmark::kMillisecond);

// The reference: the same template as a plain dialog, shown and painted.
void BM_ReferencePlainDialogFirstPaint(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    CDialog dlg(COrvaneDlg::IDD);
    dlg.Create(COrvaneDlg::IDD, nullptr);
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    state.PauseTiming();
    dlg.DestroyWindow();
    PlatformPumpMessages();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReferencePlainDialogFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
