// The first tab of the advertisement voice dialog: the catalogue's advertisements of one artist,
// narrowed by holiday, industry, activity and a key word, the text of the one clicked, and
// "选择编辑广告", which has its voice template loaded (downloaded first when it is missing). On its
// first show it fetches the artist's catalogue pages unless they are known to be in.
//
// Its workers (the catalogue pages and the template download) report to the page by SendMessage;
// StopWorkers asks them to stop and waits for them, so none outlives the page.
#pragma once

#include <atomic>
#include <string>

#include "platform/Platform.h"
#include "production/windows/AdCatalogueFilter.h"
#include "production/windows/AdTextEdit.h"
#include "program/WorkerThreads.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/controls/ColorComboBox.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinListCtrl.h"
#include "skin/windows/SkinDialog.h"

class CAdVoiceSelectPage : public CSkinDialog {
 public:
  enum { IDD = IDD_AD_SELECT_PAGE };
  // What the page's workers send it: a status text (lParam: the text) and the download's end.
  static constexpr UINT kWorkerStatus = WM_APP + 41;
  static constexpr UINT kDownloadEnded = WM_APP + 42;

  CAdVoiceSelectPage();
  ~CAdVoiceSelectPage() override;

  // The status label under the list.
  void ShowStatus(const char* text);

  // The advertisement voice dialog, which loads the templates.
  void SetOwnerWindow(HWND owner) { m_hOwner = owner; }
  void FillList(const char* keyWord);
  // "选择编辑广告" for the advertisement whose text is shown.
  void FetchSelectedVoice();

  // Asks the workers to stop and waits for them; messages they send meanwhile are served.
  void StopWorkers();
  int RunningWorkers() const { return m_workers.Running(); }

  int SelectedIndex() const { return m_nSelected; }
  const AdCatalogueFilter& Filter() const { return m_filter; }
  CAdTextEdit& TextBox() { return m_txtAd; }
  CSkinListCtrl& List() { return m_list; }
  CSkinLabel& StatusLabel() { return m_lblStatus; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnArtistChanged();
  afx_msg void OnHolidayChanged();
  afx_msg void OnIndustryChanged();
  afx_msg void OnActivityChanged();
  afx_msg void OnListClick(NMHDR* nm, LRESULT* result);
  afx_msg void OnListItemChanged(NMHDR* nm, LRESULT* result);
  afx_msg void OnSelectForEdit();
  afx_msg void OnSearch();
  afx_msg LRESULT OnStatus(WPARAM code, LPARAM detail);
  afx_msg LRESULT OnWorkerStatus(WPARAM, LPARAM text);
  afx_msg LRESULT OnDownloadEnded(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  static UINT CatalogueThread(LPVOID page);
  static UINT FetchVoiceThread(LPVOID page);

  void StyleControls();
  void FillFilterBoxes();
  void FillFilterBox(CColorComboBox& box, const char* all, const DictEntry* table, int count);
  void StartPage();
  void ShowEmptyKeyWordList();
  void StartCatalogueThread();
  void OnCatalogueReady();
  void OnFilterChanged(CColorComboBox& box, const DictEntry* table, int count, int* filter);
  void ShowText(const char* text);
  // The selected row becomes the advertisement whose text shows.
  void TakeSelectedRow();
  // From a worker: the status label's text, set on the window thread.
  void TellStatus(const std::string& text);
  bool ArtistNeedsFetch(int artistId) const;

  AdCatalogueFilter m_filter;
  int m_nSelected = -1;
  HWND m_hOwner = nullptr;

  CSkinLabel m_lblKeyWord;
  CSkinButton m_btnSearch;
  CSkinButton m_btnSelect;
  CSkinLabel m_lblText;
  CSkinLabel m_lblActivity;
  CSkinLabel m_lblIndustry;
  CSkinLabel m_lblHoliday;
  CSkinLabel m_lblArtist;
  CSkinLabel m_lblStatus;
  CSkinListCtrl m_list;
  CColorComboBox m_cmbIndustry;
  CColorComboBox m_cmbActivity;
  CColorComboBox m_cmbHoliday;
  CColorComboBox m_cmbArtist;
  CAdTextEdit m_txtAd;
  CString m_strKeyWord;

  // One catalogue fetch and one template download at a time; a fetch asked for while one runs
  // starts when it ends.
  WorkerThreads m_workers;
  std::atomic<bool> m_stop{false};
  bool m_bFetching = false;
  bool m_bFetchWanted = false;
  int m_nFetchArtist = 0;
  bool m_bDownloading = false;
  int m_nDownloadIndex = -1;
};
