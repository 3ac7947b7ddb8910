// What the main window gives the mix session: the music and the voice of their pages' views, and
// the status line and busy state a build reports to.
#include <memory>
#include <optional>

#include "mixsession/MixSession.h"
#include "pages/PagePorts.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "shell/app/OrvaneDlg.h"

mydrawview* COrvaneDlg::MixSourceView(PageRole role) const {
  auto* source = PortOf<IMixSourcePort>(role);
  return source ? source->CurrentView() : nullptr;
}

std::optional<TrackSnapshot> COrvaneDlg::MixSourceTrack(PageRole role) const {
  const mydrawview* view = MixSourceView(role);
  if (!view) return std::nullopt;
  return view->Snapshot();
}

MixBuildReport COrvaneDlg::MixProgressReport() {
  MixBuildReport report;
  report.status = [this](const std::string& text) {
    if (!m_lblStatus.GetSafeHwnd()) return;
    m_lblStatus.SetCaption(text.c_str());
    m_lblStatus.Invalidate();
  };
  // A conversion counts as a job of its own while it runs.
  auto job = std::make_shared<std::optional<BusyJob>>();
  report.busy = [job](bool busy) {
    if (busy) {
      job->emplace(g_bBusy);
    } else {
      job->reset();
    }
  };
  return report;
}
