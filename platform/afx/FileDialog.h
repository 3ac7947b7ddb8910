// CFileDialog: the class library's open and save dialogs over GetOpenFileName/GetSaveFileName.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/Collections.h"
#include "platform/afx/CommonFileDialog.h"
#include "platform/afx/Dialog.h"

class PLATFORM_API CFileDialog : public CDialog {
 public:
  // The filter is "description|patterns|...||"; patterns are separated by ';'.
  explicit CFileDialog(BOOL openFileDialog, LPCSTR defExt = nullptr, LPCSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                       CWnd* parent = nullptr);

  // IDOK with the choice in m_ofn, IDCANCEL otherwise.
  INT_PTR DoModal() override;

  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
  // Walks the chosen paths, also of a multiple selection.
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;

  OPENFILENAME m_ofn;
  BOOL m_bOpenFileDialog;

 private:
  std::vector<std::string> ChosenPaths() const;

  std::string filter_;
  std::string defExt_;
  std::vector<char> file_;
};
