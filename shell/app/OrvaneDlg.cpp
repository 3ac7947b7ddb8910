/*
 * Constructs the main window and handles its plain window messages. The constructor fills every
 * service the caller left empty with its default, creates the mix session, makes each page from
 * the slots into m_pages indexed by role, and gives the session to the mix page. The other
 * handlers cover the About item, painting while minimized, the one-shot updater timer and help.
 * The message map also routes private reports and startup notices to their handlers.
 */
#include "shell/app/OrvaneDlg.h"

#include "common/PrivateNotify.h"
#include "pages/PagePorts.h"
#include "platform/base/Path.h"
#include "platform/base/ProgramFolder.h"
#include "platform/base/Trace.h"
#include "platform/shell/Shell.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "program/Notify.h"
#include "program/PictureViewPort.h"
#include "program/UpdateWindowPort.h"
#include "resources/Orvane/OrvaneIds.h"
#include "shell/app/AboutDlg.h"
#include "shell/app/ProgramInstance.h"
#include "shell/app/StartupChecks.h"
#include "util/FolderAccess.h"

namespace {
constexpr UINT kAboutCommand = 0x10;
// Id of the one-shot timer that OnTimer kills on its first tick.
constexpr UINT_PTR kRetireUpdaterTimer = 1;
}  // namespace

BEGIN_MESSAGE_MAP(COrvaneDlg, CSkinDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_CLOSE()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_MAIN_HELP, OnHelpButton)
  ON_BN_CLICKED(IDC_MAIN_CONTACT, OnContact)
  ON_NOTIFY(TCN_SELCHANGE, IDC_MAIN_TABS, OnTabSelChange)
  ON_MESSAGE(WM_PRIVATE_NOTIFY, OnPrivateNotify)
  ON_MESSAGE(WM_STARTUP_NOTICES, OnStartupNotices)
END_MESSAGE_MAP()

COrvaneDlg::COrvaneDlg(CWnd* parent, MainWindowServices services)
    : CSkinDialog(IDD, parent), m_services(std::move(services)), m_namer(m_services.clock) {
  // A default is set only where the caller, such as a test, supplied nothing, so supplied services
  // take precedence.
  if (!m_services.soundOutputs) m_services.soundOutputs = [] { return waveOutGetNumDevs(); };
  if (!m_services.directXVersion) m_services.directXVersion = ReadDirectXVersion;
  if (!m_services.loadLibraries) m_services.loadLibraries = LoadRunTimeLibraries;
  if (!m_services.folderLocked) m_services.folderLocked = [] { return TheProgramInstance().Alone(); };
  if (!m_services.folderWritable) m_services.folderWritable = [] { return FolderTakesNewFiles(ProgramFolderUtf8()); };
  // The session exists before the pages are made, so the mix page can be handed it just below.
  m_mixSession = std::make_unique<MixSession>();
  m_mixSession->SetReport(MixProgressReport());
  // Each page lands at its role's index. A role missing from the slots stays null, and Page() then
  // returns null for it.
  for (const MainPageSlot& slot : m_services.pages) m_pages[static_cast<int>(slot.role)] = slot.make();
  // The dynamic_cast in PortOf yields null when the mix page lacks IMixOutputPort, and then the
  // session is not handed over.
  if (auto* mix = PortOf<IMixOutputPort>(PageRole::Mix)) mix->UseSession(*m_mixSession);
  m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
}

COrvaneDlg::~COrvaneDlg() = default;

void COrvaneDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MAIN_LINK, m_lnkRecording);
  DDX_Control(pDX, IDC_MAIN_HELP, m_btnHelp);
  DDX_Control(pDX, IDC_MAIN_WEB, m_btnWeb);
  DDX_Control(pDX, IDC_MAIN_CONTACT, m_btnContact);
  DDX_Control(pDX, IDC_MAIN_STATUS, m_lblStatus);
  DDX_Control(pDX, IDC_MAIN_TABS, m_tabs);
}

void COrvaneDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // Windows uses the low four bits of the command id internally, so they are masked: for example
  // 0x13 & 0xFFF0 gives 0x10, which still opens About.
  if ((id & 0xFFF0) != kAboutCommand) {
    CSkinDialog::OnSysCommand(id, lParam);
    return;
  }
  CAboutDlg about;
  about.DoModal();
}

void COrvaneDlg::OnPaint() {
  // A minimized window draws only its icon.
  if (!::IsIconic(m_hWnd)) {
    CSkinDialog::OnPaint();
    return;
  }
  PaintMinimizedIcon(*this, m_hIcon);
}

// Windows shows this icon while a minimized window is dragged.
HCURSOR COrvaneDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

// Once, a second into the run: an updater that an update left behind is moved out of the way.
void COrvaneDlg::OnTimer(UINT_PTR id) {
  if (id == kRetireUpdaterTimer) {
    // The timer is killed before the work, so the work runs once.
    KillTimer(kRetireUpdaterTimer);
    if (!RetireUpdater(ProgramFolderGb())) ORV_TRACE_DEBUG("main window", "no updater moved out of the way");
  }
  CSkinDialog::OnTimer(id);
}

void COrvaneDlg::OnHelpButton() {
  // The help file is looked for in the program folder.
  const std::string help = ProgramFolderGb() + "/orvanehelp.chm";
  ::HtmlHelpA(nullptr, help.c_str(), HH_DISPLAY_TOPIC, 0);
}

// The contact button opens its own mail link.
void COrvaneDlg::OnContact() {}

// The tab control switches the pages itself.
void COrvaneDlg::OnTabSelChange(NMHDR*, LRESULT* result) { *result = 0; }
