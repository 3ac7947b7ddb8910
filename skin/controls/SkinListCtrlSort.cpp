// Sorting, moving and swapping rows of the skinned list.
#include <algorithm>
#include <cstring>
#include <utility>

#include "skin/controls/SkinListCtrl.h"

namespace {
// The state bits a row carries through a snapshot: selection, focus and the state image travel
// with the row, and restoring sets only these bits, so other state bits stay with the position.
constexpr UINT kRowStates = LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK;
}  // namespace

// The keys of one run of rows, indexed from the run's first row.
struct CSkinListCtrl::SortKeys {
  int first = 0;
  bool ascending = true;
  ListSortKind kind = ListSortKind::Mixed;
  std::vector<ListSortKey> keys;
};

void CSkinListCtrl::ResetSort() {
  m_nSortColumn = -1;
  m_bSortAscending = TRUE;
}

void CSkinListCtrl::SortItems(int column, BOOL ascending) {
  EndEdit(TRUE);
  if (!ValidColumn(column) || !IsSortHeaderEnabled()) return;
  m_nSortColumn = column;
  m_bSortAscending = ascending ? TRUE : FALSE;
  int count = GetItemCount();
  int runStart = 0;
  // Running to count inclusive closes the last run. For rows A, B, separator, C: i = 2 sorts rows
  // 0..1, and i = 4 sorts 3..3. Separator rows never move.
  for (int i = 0; i <= count; ++i) {
    bool separator =
        i < count && m_pszSeparator != nullptr && std::strcmp(GetItemText(i, column), m_pszSeparator) == 0;
    if (i < count && !separator) continue;
    // An empty run, such as two separators in a row or one at row 0, gives last below first, and
    // SortRange returns at once.
    SortRange(runStart, i - 1);
    runStart = i + 1;
  }
  SendToParent(WM_LIST_SORTED, static_cast<WPARAM>(column), m_bSortAscending ? 1 : 0);
}

void CSkinListCtrl::OnColumnClick(NMHDR* nm, LRESULT* result) {
  auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
  *result = 0;
  int column = lv->iSubItem;
  // A newly clicked column sorts ascending; clicking the sorted column again flips the direction.
  SortItems(column, column != m_nSortColumn ? TRUE : !m_bSortAscending);
}

void CSkinListCtrl::SortRange(int first, int last) {
  // Fewer than two rows leave nothing to order.
  if (first >= last || !ValidItem(first) || !ValidItem(last)) return;
  SortKeys keys;
  keys.first = first;
  keys.ascending = m_bSortAscending != FALSE;
  std::vector<std::string> texts;
  for (int i = first; i <= last; ++i) texts.push_back(GetItemText(i, m_nSortColumn).str());
  // One kind is chosen for the whole run, so every key in it compares the same way.
  keys.kind = ChooseListSortKind(texts);
  for (const std::string& t : texts) keys.keys.push_back(MakeListSortKey(t.c_str(), keys.kind));
  std::vector<int> order;
  for (int i = first; i <= last; ++i) order.push_back(i);
  // The sort orders row indices; rows are rewritten only once the order is final.
  QuickSortIndices(order, 0, static_cast<int>(order.size()) - 1, keys);
  std::vector<RowSnapshot> rows;
  rows.reserve(order.size());
  // Every snapshot is taken before any restore, since restoring overwrites rows that later
  // snapshots would still read.
  for (int i : order) rows.push_back(TakeSnapshot(i));
  for (size_t k = 0; k < rows.size(); ++k) RestoreSnapshot(first + static_cast<int>(k), rows[k]);
  Invalidate(FALSE);
}

int CSkinListCtrl::CompareItems(int a, int b, const SortKeys& keys) const {
  return CompareListSortKeys(keys.keys[static_cast<size_t>(a - keys.first)],
                             keys.keys[static_cast<size_t>(b - keys.first)], keys.kind);
}

void CSkinListCtrl::QuickSortIndices(std::vector<int>& a, int low, int high, const SortKeys& keys) const {
  // The smaller side recurses and the larger one loops, so the depth stays logarithmic.
  while (low < high) {
    // The pivot is a row index, not a slot, so it keeps its key while the slots around it are
    // swapped.
    int pivot = a[static_cast<size_t>((low + high) / 2)];
    int i = low, j = high;
    // A sign of -1 reverses every comparison, which sorts descending with the same loop.
    int sign = keys.ascending ? 1 : -1;
    while (i <= j) {
      while (sign * CompareItems(a[static_cast<size_t>(i)], pivot, keys) < 0) ++i;
      while (sign * CompareItems(a[static_cast<size_t>(j)], pivot, keys) > 0) --j;
      if (i <= j) {
        std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    }
    if (j - low < high - i) {
      QuickSortIndices(a, low, j, keys);
      low = i;
    } else {
      QuickSortIndices(a, i, high, keys);
      high = j;
    }
  }
}

CSkinListCtrl::RowSnapshot CSkinListCtrl::TakeSnapshot(int item) const {
  RowSnapshot row;
  row.stateMask = GetItemState(item, kRowStates);
  row.record = RecordOf(item);
  for (int c = 0; c < GetColumnCount(); ++c) {
    row.images.push_back(GetItemImage(item, c));
    row.texts.push_back(GetItemText(item, c));
  }
  return row;
}

void CSkinListCtrl::RestoreSnapshot(int item, const RowSnapshot& row) {
  for (size_t c = 0; c < row.texts.size(); ++c) {
    LVITEM it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE;
    it.iItem = item;
    it.iSubItem = static_cast<int>(c);
    it.pszText = const_cast<LPSTR>(row.texts[c].GetString());
    it.iImage = row.images[c];
    SetItem(&it);
  }
  LVITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = item;
  it.lParam = reinterpret_cast<LPARAM>(row.record);
  SetItem(&it);
  SetItemState(item, row.stateMask, kRowStates);
}

int CSkinListCtrl::MoveItem(int from, int to) {
  if (!ValidItem(from)) return -1;
  EndEdit(TRUE);
  to = std::clamp(to, 0, GetItemCount() - 1);
  if (to == from) return from;
  ResetSort();
  RowSnapshot row = TakeSnapshot(from);
  // The copy goes in first: when the list refuses it, the row stays where it was.
  const int at = InsertItem(to > from ? to + 1 : to, "");
  if (at < 0) return -1;
  RestoreSnapshot(at, row);
  // Inserting at or above from pushes the original down one row. From 1 to 3: the copy goes in at
  // 4 and row 1 is deleted, so the row ends at 3. From 3 to 1: the copy goes in at 1 and row 4 is
  // deleted.
  const int old = at <= from ? from + 1 : from;
  DeleteItem(old);
  return old < at ? at - 1 : at;
}

BOOL CSkinListCtrl::SwapItems(int a, int b) {
  EndEdit(TRUE);
  if (!ValidItem(a) || !ValidItem(b)) return FALSE;
  if (a == b) return TRUE;
  ResetSort();
  // Both rows are read before either is written, or the second read would see the first write.
  RowSnapshot ra = TakeSnapshot(a), rb = TakeSnapshot(b);
  RestoreSnapshot(a, rb);
  RestoreSnapshot(b, ra);
  return TRUE;
}
