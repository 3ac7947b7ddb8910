/*
 * Runs the selection tab: filter boxes filled from the shared dictionaries, a list of catalogue
 * records matching the filters and a search word, and the text of the chosen record. Two kinds of
 * worker run through m_workers. The catalogue thread fetches the chosen artist's records, and the
 * voice thread downloads a record's file. Both report to the page's window by message, and m_stop,
 * set by StopWorkers, asks them to end. Reads of the shared catalogue take CatalogueMutex and copy
 * records out before use. A record whose file is known is sent to the owner as PN_LOAD_TEMPLATE;
 * otherwise it is downloaded first, and the download thread sends the same request once the file
 * is saved.
 */
#include "production/windows/AdVoiceSelectPage.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "common/PrivateNotify.h"
#include "online/AdCatalogueFetch.h"
#include "online/AdCatalogueFile.h"
#include "online/DictDownloadThread.h"
#include "online/HttpClient.h"
#include "online/KeyDataFiles.h"
#include "production/model/StatusText.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"
#include "program/Notify.h"
#include "skin/paint/SkinColor.h"

BEGIN_MESSAGE_MAP(CAdVoiceSelectPage, CSkinDialog)
  ON_CBN_SELCHANGE(IDC_SEL_ARTIST, OnArtistChanged)
  ON_CBN_SELCHANGE(IDC_SEL_HOLIDAY, OnHolidayChanged)
  ON_CBN_SELCHANGE(IDC_SEL_INDUSTRY, OnIndustryChanged)
  ON_CBN_SELCHANGE(IDC_SEL_ACTIVITY, OnActivityChanged)
  ON_NOTIFY(NM_CLICK, IDC_SEL_LIST, OnListClick)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_SEL_LIST, OnListItemChanged)
  ON_BN_CLICKED(IDC_SEL_EDIT_AD, OnSelectForEdit)
  ON_BN_CLICKED(IDC_SEL_SEARCH, OnSearch)
  ON_MESSAGE(WM_PRIVATE_NOTIFY, OnStatus)
  ON_MESSAGE(CAdVoiceSelectPage::kWorkerStatus, OnWorkerStatus)
  ON_MESSAGE(CAdVoiceSelectPage::kDownloadEnded, OnDownloadEnded)
END_MESSAGE_MAP()

namespace {

constexpr char kWelcome[] = "欢迎使用Ardento";
constexpr char kProgress[] = "开始从服务器提取广告声音 %d 请稍后";
constexpr char kCatalogueDone[] = "下载解析广告DAT信息完成 已经存在%d 总%d";
constexpr char kDownloadStart[] = "开始从服务器提取广告声音 %s 请稍后";
constexpr char kDownloadErrorPage[] = "提取广告声音文件 %s 失败，请检查服务器网络文件是否存在";
constexpr char kDownloadDone[] = "提取广告声音 %s 结束";
constexpr char kDownloadShort[] = "提取广告声音 %s 失败，[%d/%d]长度大小错误 请检查服务器网络设置";
constexpr char kDownloadNotSaved[] = "保存广告声音文件 %s 失败";

constexpr COLORREF kStatusFill = 0xF23410;
constexpr COLORREF kStatusText = 0x080808;
constexpr COLORREF kFilterLabelText = 0x690505;
constexpr COLORREF kTextLabelText = 0x05057D;
constexpr COLORREF kListBack = 0xF6601E;
constexpr COLORREF kListTextBack = 0x14205C;
constexpr COLORREF kListText = 0x00FFFF;
constexpr COLORREF kComboSelection = 0x0202FF;
constexpr COLORREF kComboText = 0x20FFFF;
constexpr COLORREF kAdTextColour = 0x5C2000;
constexpr int kAdTextHeight = 260;

// A record's fields the page shows or fetches, copied under the catalogue's lock.
bool CopyRecord(int index, AdCatalogueRecord* out) {
  // Copies the whole record and forces its text and name to end in a terminator, so full-length
  // fields still read as C strings. It returns false for a missing catalogue or an index out of
  // range, including -1, which means nothing is selected.
  std::lock_guard<std::mutex> lock(CatalogueMutex());
  if (g_pAdCatalogue == nullptr || index < 0 || index >= g_nAdCatalogueCount) return false;
  *out = g_pAdCatalogue[index];
  out->text[sizeof out->text - 1] = '\0';
  out->name[sizeof out->name - 1] = '\0';
  return true;
}

}  // namespace

CAdVoiceSelectPage::CAdVoiceSelectPage() : CSkinDialog(IDD, nullptr) {}

// Destroying the page stops and joins its workers, so no thread keeps using the page afterwards.
CAdVoiceSelectPage::~CAdVoiceSelectPage() { StopWorkers(); }

void CAdVoiceSelectPage::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SEL_KEYWORD_LABEL, m_lblKeyWord);
  DDX_Control(pDX, IDC_SEL_SEARCH, m_btnSearch);
  DDX_Control(pDX, IDC_SEL_EDIT_AD, m_btnSelect);
  DDX_Control(pDX, IDC_SEL_TEXT_LABEL, m_lblText);
  DDX_Control(pDX, IDC_SEL_ACTIVITY_LABEL, m_lblActivity);
  DDX_Control(pDX, IDC_SEL_INDUSTRY_LABEL, m_lblIndustry);
  DDX_Control(pDX, IDC_SEL_HOLIDAY_LABEL, m_lblHoliday);
  DDX_Control(pDX, IDC_SEL_ARTIST_LABEL, m_lblArtist);
  DDX_Control(pDX, IDC_PAGE_STATUS, m_lblStatus);
  DDX_Control(pDX, IDC_SEL_LIST, m_list);
  DDX_Control(pDX, IDC_SEL_INDUSTRY, m_cmbIndustry);
  DDX_Control(pDX, IDC_SEL_ACTIVITY, m_cmbActivity);
  DDX_Control(pDX, IDC_SEL_HOLIDAY, m_cmbHoliday);
  DDX_Control(pDX, IDC_SEL_ARTIST, m_cmbArtist);
  DDX_Control(pDX, IDC_AD_TEXT, m_txtAd);
  DDX_Text(pDX, IDC_SEL_KEYWORD, m_strKeyWord);
}

BOOL CAdVoiceSelectPage::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  AllowDragMove(FALSE);
  LoadBackground(IDB_PAGE_BACK);
  StyleControls();
  // -1 means no record is selected.
  m_nSelected = -1;
  m_filter.holiday = m_filter.industry = m_filter.activity = 0;
  return TRUE;
}

void CAdVoiceSelectPage::StyleControls() {
  m_lblStatus.SetFillColor(kStatusFill);
  m_lblStatus.SetForeColor(kStatusText);
  m_lblStatus.SetCharHeight(12);
  m_lblStatus.SetGradientFill(TRUE, 0x000000);
  m_lblStatus.m_nGradientStyle = 21;
  m_lblStatus.SetCaption(kWelcome);

  m_list.m_bTallRows = 1;
  m_list.m_nRowGradientStyle = 21;
  m_list.m_crRowBase = ColorBrighten(g_crInterfaceTint, 71);
  m_list.m_nScrollLayout = 1;
  m_list.CreateScrollBars();
  // Each column is inserted at position 0, so the final order is 序号, 播放时间, 广告内容, the reverse of
  // the calls.
  m_list.InsertColumnEx(0, "广告内容", LVCFMT_LEFT, 580);
  m_list.InsertColumnEx(0, "播放时间", LVCFMT_LEFT, 60);
  m_list.InsertColumnEx(0, "序号", LVCFMT_LEFT, 40);
  m_list.ShowGridLines(TRUE);
  m_list.SetExStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_list.DeleteItemsByState(kListAnyItem);
  m_list.EnableEditing(FALSE);
  m_list.SetBkColor(kListBack);
  m_list.SetTextBkColor(kListTextBack);
  m_list.SetTextColor(kListText);

  for (CSkinLabel* label : {&m_lblArtist, &m_lblHoliday, &m_lblIndustry, &m_lblActivity}) {
    label->SetForeColor(kFilterLabelText);
    label->SetTransparentBack(TRUE);
  }
  for (CSkinLabel* label : {&m_lblText, &m_lblKeyWord}) {
    label->SetForeColor(kTextLabelText);
    label->SetTransparentBack(TRUE);
  }
  for (CSkinButton* button : {&m_btnSelect, &m_btnSearch}) {
    for (COLORREF& face : button->m_crFace) face = g_crInterfaceTint;
    button->m_nFaceMode[0] = 21;
    button->m_nFaceMode[1] = 22;
    button->m_nFaceMode[2] = 21;
    button->SetStateColor(CSkinButton::kTextHover, 0x0000FF, TRUE);
    button->SetStateColor(CSkinButton::kTextNormal, 0x000000, TRUE);
    button->m_nTextEffect = 2;
    button->m_bFaceShadow = 1;
    // The focused face is the normal one: the focus rectangle shows where the keys are.
    button->SetFlatFocus(TRUE, FALSE);
    button->SetTipText("广告制作", TRUE);
  }
  m_txtAd.SetReadOnly(TRUE);
}

void CAdVoiceSelectPage::FillFilterBox(CColorComboBox& box, const char* all, const DictEntry* table, int count) {
  box.ResetContent();
  box.ClearItems();
  box.m_nTextEffect = 1;
  box.m_nGradientStyle = 21;
  box.m_crSelection = kComboSelection;
  box.SetNextTextColor(kComboText);
  box.SetNextBkColor(g_crInterfaceTint);
  // With `all`, row 0 is the "all" entry and dictionary entry i sits at row i + 1, which
  // OnFilterChanged undoes. The artist box has no such row, so its row equals the dictionary
  // index.
  if (all != nullptr) box.AddItem(all);
  for (int i = 0; i < count; ++i) box.AddItem(table[i].name);
}

void CAdVoiceSelectPage::FillFilterBoxes() {
  std::lock_guard<std::mutex> lock(CatalogueMutex());
  FillFilterBox(m_cmbIndustry, "所有行业类型", g_aIndustryDict, g_nIndustryDictCount);
  FillFilterBox(m_cmbActivity, "所有活动类型", g_aActivityDict, g_nActivityDictCount);
  FillFilterBox(m_cmbHoliday, "所有节日类型", g_aHolidayDict, g_nHolidayDictCount);
  FillFilterBox(m_cmbArtist, nullptr, g_aArtistDict, g_nArtistDictCount);
}

LRESULT CAdVoiceSelectPage::OnStatus(WPARAM code, LPARAM detail) {
  switch (code) {
    case PN_SELECT_PAGE_START:
      // The dialog sends detail 1 once both tabs exist.
      if (detail == 1) StartPage();
      break;
    case PN_CATALOGUE_READY:
      OnCatalogueReady();
      break;
    case PN_DOWNLOAD_PROGRESS:
      ShowStatus(FormatStatus(kProgress, static_cast<int>(detail)).c_str());
      break;
    default:
      break;
  }
  return 0;
}

bool CAdVoiceSelectPage::ArtistNeedsFetch(int artistId) const {
  // A fetch is needed only when the catalogue is not current and this artist has not been fetched
  // yet.
  return !g_bCatalogueCurrent && !IsArtistFetched(artistId);
}

void CAdVoiceSelectPage::StartPage() {
  FillFilterBoxes();
  m_filter.holiday = m_filter.industry = m_filter.activity = 0;
  // The default artist is the dictionary's second entry (index 1) when there is one; otherwise
  // m_filter.artist keeps its earlier value.
  if (g_nArtistDictCount > 1) {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    m_filter.artist = g_aArtistDict[1].id;
  }
  g_nDefaultArtistId = m_filter.artist;
  // All boxes go back to row 0, then the artist box moves to the default artist's row when
  // ArtistFetchRow finds one.
  for (CColorComboBox* box : {&m_cmbIndustry, &m_cmbActivity, &m_cmbHoliday, &m_cmbArtist}) box->SetCurSel(0);
  const int row = ArtistFetchRow(m_filter.artist);
  if (row >= 0) m_cmbArtist.SetCurSel(row);
  // Without a fetch, the list shows the current catalogue at once.
  if (!ArtistNeedsFetch(m_filter.artist)) {
    ShowEmptyKeyWordList();
    return;
  }
  // While a fetch is pending, a catalogue file saved earlier is listed meanwhile if it loads with
  // records. The artist row is set again after that load.
  if (LoadAdCatalogueFile() && g_nAdCatalogueCount > 0) ShowEmptyKeyWordList();
  if (row >= 0) m_cmbArtist.SetCurSel(row);
  StartCatalogueThread();
}

void CAdVoiceSelectPage::ShowEmptyKeyWordList() {
  // Clears the search word, pushes it to the edit box and lists the records matching the other
  // filters.
  m_strKeyWord.Empty();
  UpdateData(FALSE);
  FillList("");
}

void CAdVoiceSelectPage::OnArtistChanged() {
  const int item = m_cmbArtist.GetCurSel();
  {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    // Artist rows are dictionary indexes with no "all" row, so a row outside the dictionary is
    // ignored.
    if (item < 0 || item >= g_nArtistDictCount) return;
    m_filter.artist = g_aArtistDict[item].id;
  }
  g_nDefaultArtistId = m_filter.artist;
  // When a fetch is needed, the list is refilled only when the fetch ends, in OnCatalogueReady.
  if (ArtistNeedsFetch(m_filter.artist)) {
    StartCatalogueThread();
    return;
  }
  ShowEmptyKeyWordList();
}

void CAdVoiceSelectPage::OnFilterChanged(CColorComboBox& box, const DictEntry* table, int count, int* filter) {
  const int item = box.GetCurSel();
  if (item < 0) return;
  {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    // Row 0 means no filter (0), and row n selects dictionary entry n - 1. For example, row 3 sets
    // the filter to table[2].id; this guard keeps n - 1 below count.
    if (item > count) return;
    *filter = item == 0 ? 0 : table[item - 1].id;
  }
  ShowEmptyKeyWordList();
}

void CAdVoiceSelectPage::OnHolidayChanged() {
  OnFilterChanged(m_cmbHoliday, g_aHolidayDict, g_nHolidayDictCount, &m_filter.holiday);
}

void CAdVoiceSelectPage::OnIndustryChanged() {
  OnFilterChanged(m_cmbIndustry, g_aIndustryDict, g_nIndustryDictCount, &m_filter.industry);
}

void CAdVoiceSelectPage::OnActivityChanged() {
  OnFilterChanged(m_cmbActivity, g_aActivityDict, g_nActivityDictCount, &m_filter.activity);
}

void CAdVoiceSelectPage::OnSearch() {
  // Reads the typed word into m_strKeyWord first.
  UpdateData(TRUE);
  FillList(m_strKeyWord);
}

void CAdVoiceSelectPage::FillList(const char* keyWord) {
  m_list.DeleteItemsByState(kListAnyItem);
  m_filter.keyWord = SearchKeyWord(keyWord);
  std::vector<int> listed;
  std::vector<AdCatalogueRecord> rows;
  {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    // Matching indexes and copies of their records are taken under one lock. The list is then
    // built from that snapshot without holding the lock while the control works.
    listed = FilterAdCatalogue(g_pAdCatalogue, g_nAdCatalogueCount, m_filter);
    rows.reserve(listed.size());
    for (int i : listed) rows.push_back(g_pAdCatalogue[i]);
  }
  for (std::size_t n = 0; n < listed.size(); ++n) {
    const int row = static_cast<int>(n);
    AdCatalogueRecord& r = rows[n];
    r.text[sizeof r.text - 1] = '\0';
    // Column 0 shows the record's catalogue index, which TakeSelectedRow reads back.
    m_list.InsertItemEx(LVIF_TEXT | LVIF_PARAM, row, std::to_string(listed[n]).c_str(), 0, 0, 0, row + 1);
    m_list.SetItemTextEx(row, 1, std::to_string(r.mp3time).c_str());
    m_list.SetItemTextEx(row, 2, r.text);
  }
  // A refill drops the selection and empties the shown text.
  m_nSelected = -1;
  ShowText("");
}

void CAdVoiceSelectPage::ShowText(const char* text) {
  m_txtAd.SetReadOnly(FALSE);
  m_txtAd.ClearText();
  // An empty text leaves the control empty instead of appending an empty run.
  if (text[0] != '\0') m_txtAd.AppendRun(text, kAdTextColour, kAdTextHeight);
  m_txtAd.SetReadOnly(TRUE);
}

void CAdVoiceSelectPage::OnListClick(NMHDR*, LRESULT* result) {
  *result = 0;
  TakeSelectedRow();
}

// A row selected by the keys is chosen as a click chooses it.
void CAdVoiceSelectPage::OnListItemChanged(NMHDR* nm, LRESULT* result) {
  *result = 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(nm);
  // Only a row that becomes selected counts; deselections and changes to an already selected row
  // are ignored.
  if ((change->uNewState & LVIS_SELECTED) == 0 || (change->uOldState & LVIS_SELECTED) != 0) return;
  TakeSelectedRow();
}

void CAdVoiceSelectPage::TakeSelectedRow() {
  const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  // Ignored while g_bBusy is set; m_nSelected then keeps the previous record.
  if (row < 0 || g_bBusy) return;
  char first[512] = {};
  m_list.GetItemText(row, 0, first, sizeof first);
  // Column 0 holds the catalogue index; atoi gives 0 for a text that is not a number.
  m_nSelected = std::atoi(first);
  AdCatalogueRecord record{};
  ShowText(CopyRecord(m_nSelected, &record) ? record.text : "");
}

void CAdVoiceSelectPage::OnSelectForEdit() { FetchSelectedVoice(); }

void CAdVoiceSelectPage::FetchSelectedVoice() {
  AdCatalogueRecord record{};
  if (g_bBusy || !CopyRecord(m_nSelected, &record)) return;
  // A record with a known file length is handed to the owner to load; the dialog still checks that
  // the file opens.
  if (record.file_len != 0) {
    if (m_hOwner != nullptr) SendPrivateNotify(m_hOwner, PN_LOAD_TEMPLATE, m_nSelected);
    return;
  }
  // One download at a time, so no two write the same file.
  if (m_bDownloading) return;
  m_bDownloading = true;
  m_nDownloadIndex = m_nSelected;
  // The lambda given to Start sets m_stop. When Start returns null no thread runs and the flag is
  // cleared, so a later click can try again.
  if (m_workers.Start(&FetchVoiceThread, this, THREAD_PRIORITY_NORMAL, {[this] { m_stop = true; }, {}}) == nullptr)
    m_bDownloading = false;
}

void CAdVoiceSelectPage::StartCatalogueThread() {
  // A fetch asked for while one runs starts when that one ends.
  if (m_bFetching) {
    // For example, an artist change during a fetch only sets this flag; the change is fetched
    // after the running one ends.
    m_bFetchWanted = true;
    return;
  }
  m_bFetching = true;
  m_bFetchWanted = false;
  // The artist is fixed when the thread starts, so the thread reads m_nFetchArtist rather than the
  // filter, which may change meanwhile.
  m_nFetchArtist = m_filter.artist;
  if (m_workers.Start(&CatalogueThread, this, THREAD_PRIORITY_NORMAL, {[this] { m_stop = true; }, {}}) == nullptr)
    m_bFetching = false;
}

void CAdVoiceSelectPage::OnCatalogueReady() {
  // Sent by the catalogue thread at its end, whether it was stopped or not.
  m_bFetching = false;
  // When stopping, neither the list nor a waiting fetch is touched.
  if (m_stop) return;
  ShowEmptyKeyWordList();
  // A wanted fetch runs only if the current artist still needs one. For example, switching back to
  // the artist that the finished run fetched starts nothing.
  if (m_bFetchWanted && ArtistNeedsFetch(m_filter.artist)) StartCatalogueThread();
  m_bFetchWanted = false;
}

void CAdVoiceSelectPage::StopWorkers() {
  // m_stop is set first, so the threads and the HTTP client's cancel pointer see it before the
  // join waits.
  m_stop = true;
  m_workers.StopAndJoin();
}

void CAdVoiceSelectPage::ShowStatus(const char* text) {
  m_lblStatus.SetCaption(text);
  m_lblStatus.Invalidate();
  m_lblStatus.UpdateWindow();
}

LRESULT CAdVoiceSelectPage::OnWorkerStatus(WPARAM, LPARAM text) {
  // The pointer is to a string owned by the worker's TellStatus call, which waits for this handler
  // to return.
  if (text != 0) ShowStatus(reinterpret_cast<const std::string*>(text)->c_str());
  return 0;
}

LRESULT CAdVoiceSelectPage::OnDownloadEnded(WPARAM, LPARAM) {
  m_bDownloading = false;
  return 0;
}

// SendMessage blocks the worker until the page has shown the text, which keeps the string alive
// while OnWorkerStatus uses it.
void CAdVoiceSelectPage::TellStatus(const std::string& text) {
  ::SendMessageA(m_hWnd, kWorkerStatus, 0, reinterpret_cast<LPARAM>(&text));
}

UINT CAdVoiceSelectPage::CatalogueThread(LPVOID parameter) {
  auto* page = static_cast<CAdVoiceSelectPage*>(parameter);
  // The pages of the artist chosen when the fetch began, all recorded under that artist.
  const AdCatalogueFetchResult result = FetchArtistCatalogue(page->m_nFetchArtist, page->m_stop);
  if (!result.stopped)
    page->TellStatus(FormatStatus(kCatalogueDone, result.notAdded, g_nAdCatalogueCount.load()));
  // Sent whether or not the fetch was stopped, so m_bFetching is cleared after every run.
  SendPrivateNotify(page->m_hWnd, PN_CATALOGUE_READY, 1);
  return 0;
}

UINT CAdVoiceSelectPage::FetchVoiceThread(LPVOID parameter) {
  auto* page = static_cast<CAdVoiceSelectPage*>(parameter);
  // The index was stored before Start. The record is copied under the lock, so the download works
  // from its own copy even if the catalogue changes meanwhile.
  const int index = page->m_nDownloadIndex;
  AdCatalogueRecord record{};
  if (CopyRecord(index, &record) && IsPlainFileName(record.name)) {
    page->TellStatus(FormatStatus(kDownloadStart, record.name));
    CHttpClient client;
    client.m_hProgressWnd = page->m_hWnd;
    // The client watches m_stop, so StopWorkers can cancel a transfer in progress; its progress
    // goes to this page's window.
    client.m_pCancel = &page->m_stop;
    BYTE* data = nullptr;
    int size = 0;
    client.GetBinary((ClipBaseUrl() + record.name).c_str(), data, size);
    if (page->m_stop) {
      // The dialog is closing: nothing more is told or loaded.
    } else if (data == nullptr || size < record.mp3len || size == 0) {
      page->TellStatus(FormatStatus(kDownloadShort, record.name, size, record.mp3len));
    } else if (ContainsDoctype(data, size)) {
      page->TellStatus(FormatStatus(kDownloadErrorPage, record.name));
    } else if (!WriteWholeFile(KeyDataPath(record.name), data, static_cast<std::size_t>(size))) {
      page->TellStatus(FormatStatus(kDownloadNotSaved, record.name));
    } else {
      {
        std::lock_guard<std::mutex> lock(CatalogueMutex());
        // The catalogue may have been rebuilt meanwhile: only the same record learns of its file.
        if (index < g_nAdCatalogueCount && std::strcmp(g_pAdCatalogue[index].name, record.name) == 0) {
          g_pAdCatalogue[index].file_present = 1;
          g_pAdCatalogue[index].file_len = size;
        }
      }
      // The download is told before the load, which may refuse the file and says so last.
      page->TellStatus(FormatStatus(kDownloadDone, record.name));
      if (page->m_hOwner != nullptr) SendPrivateNotify(page->m_hOwner, PN_LOAD_TEMPLATE, index);
    }
    // data is freed on every path, including after a stop.
    std::free(data);
  }
  ::SendMessageA(page->m_hWnd, kDownloadEnded, 0, 0);
  return 0;
}
