#include "updater/UpdaterDlg.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/ProgramLock.h"
#include "common/UpdateArchive.h"
#include "platform/base/FileLock.h"
#include "platform/base/Process.h"
#include "platform/base/ProgramFolder.h"
#include "platform/base/Trace.h"
#include "updater/UpdateInstaller.h"
#include "updater/UpdaterAboutDlg.h"

namespace {

constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMs = 1000;
constexpr UINT kTicksBeforeUpdate = 3;
constexpr const char* kFailureTitle = "软件升级";

using Failure = UpdateInstaller::Failure;
const struct {
  Failure failure;
  const char* text;
} kFailureTexts[] = {
    {Failure::kUnreadable, "软件升级失败，升级文件无法打开，继续使用原来的版本"},
    {Failure::kDamaged, "软件升级失败，升级文件已损坏，继续使用原来的版本"},
    {Failure::kRefused, "软件升级失败，升级文件含有不允许的文件名或文件类型，继续使用原来的版本"},
    {Failure::kNameTwice, "软件升级失败，升级文件中同一个文件名出现了两次，继续使用原来的版本"},
    {Failure::kTooLarge, "软件升级失败，升级文件解压后超过软件升级的最大范围，继续使用原来的版本"},
    {Failure::kNoRoom, "软件升级失败，磁盘空间不足，无法解压升级文件，继续使用原来的版本"},
    {Failure::kNotPlaced, "软件升级失败，程序文件无法写入或替换，继续使用原来的版本"},
    {Failure::kNoOneStep, "软件升级失败，程序所在的文件系统不能安全地替换程序文件，继续使用原来的版本"},
    {Failure::kStuck, "软件升级失败，程序文件夹里的升级既不能完成也不能撤回，请重新安装程序"},
    {Failure::kNoArchive, "软件升级失败，升级文件无法打开，继续使用原来的版本"},
    {Failure::kOwnerMustEnd, "软件升级失败，程序文件夹正由它的所有者升级，请让所有者启动一次程序"},
};

const char* FailureText(Failure failure) {
  for (const auto& f : kFailureTexts) {
    if (f.failure == failure) return f.text;
  }
  return nullptr;
}

// No archive after a hand-over: the update it handed over was used, its moves ended by a start of
// either program, which deleted the archive. Without the hand-over's mark there was none to install.
bool UpdateWasUsed(const UpdateInstaller& installer, const std::string& folder) {
  if (installer.FailureKind() != Failure::kNoArchive) return false;
  struct stat st {};
  if (lstat((folder + "/" + kHandOverMarkName).c_str(), &st) == 0) {
    ORV_TRACE_INFO("updater", "no archive after the hand-over: the update was installed before");
    return true;
  }
  ORV_TRACE_WARN("updater", "%s is not installed: %s", kUpdateArchiveName, installer.Error().c_str());
  return false;
}

}  // namespace

BEGIN_MESSAGE_MAP(CUpdaterDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CUpdaterDlg::CUpdaterDlg(CWnd* parent, bool installedAtStart)
    : CDialog(IDD, parent), installedAtStart_(installedAtStart) {
  m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
}

BOOL CUpdaterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString aboutText;
  aboutText.LoadString(IDS_ABOUTBOX);
  if (HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE); systemMenu && !aboutText.IsEmpty()) {
    ::AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(systemMenu, MF_STRING, IDM_ABOUTBOX, aboutText);
  }
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  SetWindowText("请稍候...");
  SetTimer(kTickTimer, kTickMs);
  return TRUE;
}

void CUpdaterDlg::OnSysCommand(UINT id, LPARAM lParam) {
  if ((id & 0xFFF0) != IDM_ABOUTBOX) {
    CDialog::OnSysCommand(id, lParam);
    return;
  }
  CUpdaterAboutDlg about;
  about.DoModal();
}

void CUpdaterDlg::OnPaint() {
  if (!::IsIconic(m_hWnd)) {
    CDialog::OnPaint();
    return;
  }
  PaintMinimizedIcon(*this, m_hIcon);
}

HCURSOR CUpdaterDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

// The window has no buttons: Enter and Escape, which a dialog takes for OK and Cancel, would end the
// updater with nothing installed and the program not started. They do nothing; the countdown goes on.
BOOL CUpdaterDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CUpdaterDlg::OnTimer(UINT_PTR id) {
  ++m_nTicks;
  if (m_nTicks >= kTicksBeforeUpdate && !FinishUpdate()) m_nTicks = kTicksBeforeUpdate;
  CString text;
  text.Format("即将在%d秒后重新启动服务程序...", static_cast<int>(kTicksBeforeUpdate - m_nTicks));
  SetDlgItemText(IDC_COUNTDOWN, text);
  CDialog::OnTimer(id);
}

// Installs the archive over the program folder (which deletes it) and starts the main program
// again. A failed install keeps the archive for another try and leaves the old program as it was;
// the user is told why before the main program starts. While the main program still holds the folder's lock nothing
// is touched: false, and the next tick tries again.
bool CUpdaterDlg::FinishUpdate() {
  const std::string folder = ProgramFolderUtf8();
  FileLock folderLock;
  if (folderLock.TryLock(folder + "/" + kProgramLockName) == FileLock::kHeldElsewhere) {
    ORV_TRACE_DEBUG("updater", "the program still holds its folder; waiting");
    return false;
  }
  KillTimer(kTickTimer);
  UpdateInstaller installer(folder);
  // The start ended this update's stopped moves already: it is installed, and its archive gone.
  const bool installed =
      installedAtStart_ || installer.Install(kUpdateArchiveName) || UpdateWasUsed(installer, folder);
  const char* text = installed ? nullptr : FailureText(installer.FailureKind());
  if (text) {
    SetDlgItemText(IDC_COUNTDOWN, text);
    ::MessageBoxA(m_hWnd, text, kFailureTitle, MB_OK | MB_ICONEXCLAMATION);
  }
  // This hand-over is ended: installed, or told why not (its archive then stays for another try).
  unlink((folder + "/" + kHandOverMarkName).c_str());
  folderLock.Unlock();  // the program about to start takes it
  ::ShellExecuteA(nullptr, "open", "Orvane.exe", nullptr, nullptr, SW_SHOWNORMAL);
  ::PostMessageA(m_hWnd, WM_QUIT, 0, 0);
  return true;
}
