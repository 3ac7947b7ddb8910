// The main window on a virtual X server with SDL's X11 driver: start to first paint (the whole
// start-up until the display has shown the painted window) and a full repaint with the mix page
// showing, each beside the same dialog template as a plain dialog with nothing started.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchProgram.h"
#include "tests/x11/XvfbServer.h"

namespace {

constexpr int kMixTab = 2;  // music, produced advertisements, mix, settings

// The display starts with the first window shown: the server and the driver are set before.
bool OnX11() {
  static XvfbServer server;  // ends with the run
  static const bool running = [] {
    if (!server.Running()) return false;
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
  }();
  benchprogram::Setup();
  return running;
}

// Paints what is invalid and lets the display show it.
void PaintAndShow(CWnd& wnd) {
  wnd.UpdateWindow();
  PlatformPumpMessages();
}

void BM_X11MainWindowStartToFirstPaint(benchmark::State& state) {
  if (!OnX11()) return state.SkipWithError("no X server could start");
  for (auto _ : state) {
    COrvaneDlg dlg;
    dlg.Create(COrvaneDlg::IDD, nullptr);
    dlg.ShowWindow(SW_SHOW);
    PaintAndShow(dlg);
    state.PauseTiming();
    if (!dlg.IsStarted()) state.SkipWithError("the start-up ended early");
    benchprogram::CloseMainWindow(dlg);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_X11MainWindowStartToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_X11ReferencePlainDialogFirstPaint(benchmark::State& state) {
  if (!OnX11()) return state.SkipWithError("no X server could start");
  for (auto _ : state) {
    CDialog dlg(COrvaneDlg::IDD);
    dlg.Create(COrvaneDlg::IDD, nullptr);
    dlg.ShowWindow(SW_SHOW);
    PaintAndShow(dlg);
    state.PauseTiming();
    dlg.DestroyWindow();
    PlatformPumpMessages();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_X11ReferencePlainDialogFirstPaint)->Unit(benchmark::kMillisecond);

constexpr UINT kRepaintAll = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;

void BM_X11MainWindowFullRepaintWithMixPage(benchmark::State& state) {
  if (!OnX11()) return state.SkipWithError("no X server could start");
  COrvaneDlg dlg;
  dlg.Create(COrvaneDlg::IDD, nullptr);
  dlg.ShowWindow(SW_SHOW);
  dlg.Tabs().ShowPage(kMixTab);
  PaintAndShow(dlg);
  for (auto _ : state) {
    ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr, kRepaintAll);
    PaintAndShow(dlg);
  }
  benchprogram::CloseMainWindow(dlg);
}
BENCHMARK(BM_X11MainWindowFullRepaintWithMixPage)->Unit(benchmark::kMillisecond);

void BM_X11ReferencePlainDialogFullRepaint(benchmark::State& state) {
  if (!OnX11()) return state.SkipWithError("no X server could start");
  CDialog dlg(COrvaneDlg::IDD);
  dlg.Create(COrvaneDlg::IDD, nullptr);
  dlg.ShowWindow(SW_SHOW);
  PaintAndShow(dlg);
  for (auto _ : state) {
    ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr, kRepaintAll);
    PaintAndShow(dlg);
  }
  dlg.DestroyWindow();
  PlatformPumpMessages();
}
BENCHMARK(BM_X11ReferencePlainDialogFullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
