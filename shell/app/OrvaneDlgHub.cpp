// The hub: every report of the pages, dialogs and workers reaches the main window here, on the
// main thread, while a sender on a worker thread waits in SendMessage.
#include <cstring>

#include "common/PrivateNotify.h"
#include "online/AnnouncementFetch.h"
#include "pages/PagePorts.h"
#include "platform/base/Trace.h"
#include "program/AdVoiceDialogPort.h"
#include "program/CloseRequest.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "program/UpdateWindowPort.h"
#include "resources/Orvane/OrvaneIds.h"
#include "shell/app/AnalyseProgressDlg.h"
#include "shell/app/JobResults.h"
#include "shell/app/NoticeDlg.h"
#include "shell/app/OrvaneDlg.h"

// Every report arrives here with a code that names it and a detail that carries its argument, and
// the handler always returns 0 to the sender.
LRESULT COrvaneDlg::OnPrivateNotify(WPARAM code, LPARAM detail) {
  // Reports that arrive while the program closes find nothing left to act on.
  if (m_bClosing) return 0;
  switch (code) {
    case PN_SPEECH_COMMAND: OnSpeechCommand(detail); break;
    case PN_SPEECH_VOICE: OnSpeechVoice(); break;
    // The detail is offset by 10, so for example a detail of 15 sets the volume to 5 and a detail
    // of 0 sets it to -10. The rate and pitch cases below work the same way.
    case PN_SPEECH_VOLUME: m_speech.SetSpeechVolume(static_cast<int>(detail) - 10); break;
    case PN_SPEECH_RATE: m_speech.SetSpeechRate(static_cast<int>(detail) - 10); break;
    case PN_SPEECH_PITCH:
      // The pitch is also kept in m_nPitch so that SpeechPitch() can report it.
      m_nPitch = static_cast<int>(detail) - 10;
      m_speech.SetSpeechPitch(m_nPitch);
      break;
    case PN_SPEECH_TEXT_CHANGED: break;  // the hub keeps no copy of the text
    case PN_ADD_PRODUCED_AD: OnAddProducedAd(); break;
    case PN_STATUS_TEXT: OnStatusText(); break;
    case PN_MIX_SOURCE: OnMixSource(detail); break;
    case PN_MIX_RUN: OnMixRun(detail); break;
    case PN_OPEN_AD_VOICE: RunAdVoiceDialog(); break;
    case PN_SHOW_NEWEST_AD: OnShowNewestAd(); break;
    case PN_MIX_RESULT:
    case PN_VOICE_RESULT: OnJobResult(code, detail); break;
    case PN_ANALYSE_PROGRESS: OnAnalyseProgress(detail); break;
    case PN_CLIP_LIST:
      // Only the kept-aside detail leads to telling the list copies.
      if (detail == CLIP_LIST_KEPT_ASIDE) TellListCopies("list save");
      break;
    case PN_SAVE_FAILED: OnFailedSaves(); break;
    case PN_ANNOUNCEMENT:
      // When no announcement is waiting, nothing is applied.
      if (auto announcement = TakeAnnouncement()) ApplyAnnouncement(*announcement);
      break;
    case PN_UPDATE_LENGTH:
    case PN_UPDATE_PROGRESS:
    case PN_UPDATE_RESULT: OnUpdateNotice(code, detail); break;
    case PN_FRAME_COMMAND: OnFrameCommand(detail); break;
    default: break;  // PN_RUN_ENDED, PN_PICTURE_CLICKED and unknown codes need nothing
  }
  return 0;
}

void COrvaneDlg::OnAddProducedAd() {
  // A path shorter than two characters, including an empty one, counts as no produced ad.
  if (std::strlen(g_szProducedAdPath) < 2) return;
  if (auto* ads = PortOf<IProducedAdsPort>(PageRole::ProducedAds)) ads->AddProducedAd(g_szProducedAdPath);
}

// The synchronisation's texts go to the status lines of the music and produced-ads pages.
void COrvaneDlg::OnStatusText() {
  for (PageRole role : {PageRole::Music, PageRole::ProducedAds}) {
    CPageBase* page = Page(role);
    // A page that was not made, or has no window yet, is skipped, because GetDlgItem needs a
    // window.
    if (!page || !page->GetSafeHwnd()) continue;
    if (CWnd* label = page->GetDlgItem(IDC_PAGE_STATUS)) {
      label->SetWindowText(g_szStatusText);
      label->Invalidate();
    }
  }
}

void COrvaneDlg::OnMixRun(LPARAM detail) {
  switch (detail) {
    case MIX_RUN_STARTED: HandToMixSession(MixEvent::kRunStarted); break;
    case MIX_RUN_ENDED: HandToMixSession(MixEvent::kRunEnded); break;
    case MIX_RUN_HIDE_VOICE_WINDOW:
      // get_dispstatus is tested before it is called. Only a status of 1 hides the voice window
      // and clears its flag.
      if (g_Brevix.get_dispstatus && g_Brevix.get_dispstatus() == 1) {
        g_bVoiceAdjustShown = 0;
        g_Brevix.setdisp(0);
      }
      // The mix page is repainted whether or not the voice window was hidden.
      if (CPageBase* mix = Page(PageRole::Mix); mix && mix->GetSafeHwnd()) mix->Invalidate();
      break;
    default: break;
  }
}

void COrvaneDlg::OnShowNewestAd() {
  auto* ads = PortOf<IProducedAdsPort>(PageRole::ProducedAds);
  if (!ads) return;
  const int count = ads->ProducedAdCount();
  // The newest ad, at the last index, becomes the voice. With no ads, nothing is selected.
  if (count > 0) ads->SelectAsVoice(count - 1);
}

void COrvaneDlg::OnJobResult(WPARAM code, LPARAM detail) {
  auto* mix = PortOf<IMixOutputPort>(PageRole::Mix);
  // A request to name the output only reserves a name and gives it to the mix page; no message is
  // shown.
  if (code == PN_MIX_RESULT && detail == MIX_RESULT_NAME_OUTPUT) {
    // A new name for every run: two runs in one second must not write the same file.
    const std::string name = m_namer.Reserve(MixOutputName(g_szOutputDir, m_namer.Now()));
    if (mix) mix->SetOutputPath(name.c_str());
    return;
  }
  // Without the mix page, the output path passed on is empty.
  const std::string output = mix ? std::string(mix->OutputPath().GetString()) : std::string();
  const auto message = JobResult(code, detail, output, g_nLatestVersion);
  // JobResult may give no message for a result, and then nothing is shown. Otherwise the box flag
  // chooses between a modal message box and the notice pop-up.
  if (!message) return;
  if (message->box) {
    MessageBoxA(m_hWnd, message->text.c_str(), message->title.c_str(), MB_OK);
  } else {
    ShowNotice(message->title.c_str(), message->text.c_str());
  }
}

void COrvaneDlg::ShowNotice(const char* title, const char* text) {
  // A notice is dropped when the pop-up does not exist.
  if (g_pNoticeDlg) g_pNoticeDlg->ShowNotice(title, text);
}

void COrvaneDlg::OnAnalyseProgress(LPARAM detail) {
  if (detail == ANALYSE_STARTED) {
    // Any earlier analysis window is closed first, so at most one exists.
    CloseAnalyseDialog();
    // Owned by the main window, so that it stays above it when the main window is clicked.
    auto dialog = std::make_unique<CAnalyseProgressDlg>(this);
    // If creation fails, the unique_ptr deletes the dialog and g_pAnalyseDlg stays null.
    if (!dialog->Create(CAnalyseProgressDlg::IDD, this)) {
      ORV_TRACE_ERROR("main window", "the analysis window was not created");
      return;
    }
    // From here g_pAnalyseDlg owns the dialog until CloseAnalyseDialog deletes it.
    g_pAnalyseDlg = dialog.release();
    ::SetForegroundWindow(g_pAnalyseDlg->m_hWnd);
    g_pAnalyseDlg->ShowWindow(SW_SHOW);
    g_pAnalyseDlg->FileLabel().Invalidate();
  } else if (detail == ANALYSE_ENDED) {
    CloseAnalyseDialog();
  }
}

void COrvaneDlg::CloseAnalyseDialog() {
  if (!g_pAnalyseDlg) return;
  CAnalyseProgressDlg* dialog = g_pAnalyseDlg;
  // The global is cleared before the window is destroyed, so a second call returns at once and
  // nothing reaches the dialog while it is being freed.
  g_pAnalyseDlg = nullptr;
  dialog->DestroyWindow();
  delete dialog;
}

void COrvaneDlg::OnUpdateNotice(WPARAM code, LPARAM detail) {
  // Update reports are ignored while there is no update window.
  if (!m_pUpdateWindow) return;
  if (code == PN_UPDATE_LENGTH) m_pUpdateWindow->OnLength(detail);
  if (code == PN_UPDATE_PROGRESS) m_pUpdateWindow->OnProgress(detail);
  if (code == PN_UPDATE_RESULT) m_pUpdateWindow->OnResult(detail);
}

void COrvaneDlg::OnFrameCommand(LPARAM detail) {
  // The frame's close button asks first; kCloseWithoutAsking closes without a question.
  if (detail == CSkinFrame::kNotifyClose) ClosePath(true);
  if (detail == kCloseWithoutAsking) ClosePath(false);
}
