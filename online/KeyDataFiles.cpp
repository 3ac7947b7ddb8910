/*
 * Keeps the key-data folder's record files and dictionaries. LoadKeyData reads "key.dat",
 * "adinfo.dat" and the six dictionary files into the global arrays under the catalogue mutex. The
 * Save functions write them back in the same layout: a 32-bit count followed by fixed-size
 * records. Every save goes through AtomicFileWriter, which writes a temporary file beside the
 * target, syncs it and renames it over the target on Commit; the errno of a failure is kept per
 * thread for TakeWriteFailure. The Parse functions turn the server's catalogue downloads into
 * records through ByteReader, fitting texts with CopyText and SplitUserList and checking names
 * with IsPlainFileName.
 */
#include "online/KeyDataFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/base/FileFind.h"
#include "platform/base/Path.h"
#include "platform/base/TempFiles.h"
#include "platform/base/Trace.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"

namespace {

// Reads little-endian values out of a buffer without running past its end.
class ByteReader {
 public:
  ByteReader(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}
  // m_pos never exceeds m_size, so m_size - m_pos cannot wrap around; a request longer than what
  // is left fails and leaves the position where it was.
  bool Take(void* out, std::size_t n) {
    if (m_size - m_pos < n) return false;
    std::memcpy(out, m_data + m_pos, n);
    m_pos += n;
    return true;
  }
  // Returns a pointer to the n bytes and steps over them, or null without moving when fewer
  // remain; Skip(0) gives a valid pointer.
  const BYTE* Skip(std::size_t n) {
    if (m_size - m_pos < n) return nullptr;
    const BYTE* p = m_data + m_pos;
    m_pos += n;
    return p;
  }

 private:
  const BYTE* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

// A length outside 1..limit gives 0, so that field takes no bytes from the buffer and stays zeroed
// in the record. Example: 2000 against a limit of 1023 gives 0.
std::size_t ValidLength(std::int32_t length, std::int32_t limit) {
  return length >= 1 && length <= limit ? static_cast<std::size_t>(length) : 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads the announced records, at most the capacity, in one block; each is fixed before the count
// takes it in.
template <typename Record, typename Fix>
bool ReadRecords(FILE* f, Record* table, std::atomic<int>& count, int capacity, Fix fix) {
  std::int32_t announced = 0;
  if (std::fread(&announced, sizeof announced, 1, f) != 1) return false;
  // A negative count reads nothing and a count above capacity is cut to it. got can be smaller
  // than wanted when the file is short, and only got records are fixed and counted.
  const std::size_t wanted = static_cast<std::size_t>(std::clamp(announced, 0, capacity));
  const std::size_t got = std::fread(table, sizeof(Record), wanted, f);
  for (std::size_t i = 0; i < got; ++i) fix(table[i]);
  // The release store publishes the fixed records together with the count, so a reader that loads
  // the count with acquire sees finished records.
  count.store(static_cast<int>(got), std::memory_order_release);
  return true;
}

void TerminateKeyRecord(KeyPhraseRecord& r) {
  r.text[sizeof r.text - 1] = '\0';
  r.clip[sizeof r.clip - 1] = '\0';
  for (auto& u : r.users) u[sizeof u - 1] = '\0';
}


void LoadDictionaryFile(const DictTable& dict) {
  // The count is cleared first, so a missing file or an unreadable count leaves the dictionary
  // empty rather than keeping old entries.
  dict.count->store(0);
  FILE* f = PlatformFopen(KeyDataPath(dict.file).c_str(), "rb");
  if (!f) return;
  std::int32_t announced = 0;
  if (std::fread(&announced, sizeof announced, 1, f) == 1 && announced > 0) {
    const auto wanted = static_cast<std::size_t>(announced < kMaxDictEntries ? announced : kMaxDictEntries);
    const std::size_t got = std::fread(dict.table, sizeof(DictEntry), wanted, f);
    for (std::size_t i = 0; i < got; ++i) dict.table[i].name[sizeof dict.table[i].name - 1] = '\0';
    dict.count->store(static_cast<int>(got));
  }
  std::fclose(f);
}

}  // namespace

// The fields are terminated before the name check, so IsPlainFileName never runs past the field. A
// rejected name also clears the presence flag and length.
void SanitiseAdRecord(AdCatalogueRecord& r) {
  r.text[sizeof r.text - 1] = '\0';
  r.name[sizeof r.name - 1] = '\0';
  if (!IsPlainFileName(r.name)) {
    std::memset(r.name, 0, sizeof r.name);
    r.file_present = 0;
    r.file_len = 0;
  }
}

bool IsPlainFileName(const char* name) {
  // Empty, "." and ".." are refused before the scan, since none of them names a file inside the
  // folder.
  if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  const std::size_t length = std::strlen(name);
  for (std::size_t i = 0; i < length;) {
    const int n = MbCharLength(name + i, length - i);
    const auto c = static_cast<unsigned char>(name[i]);
    // Only characters reported as one byte are tested; where MbCharLength reports more, those
    // bytes are stepped over untested, so a trail byte equal to a slash or backslash does not
    // reject the name. A report of 0 or less still advances by one byte.
    if (n <= 1 && (c == '/' || c == '\\' || c < 0x20)) return false;
    i += n > 0 ? static_cast<std::size_t>(n) : 1;
  }
  return true;
}

std::string KeyDataPath(const char* name) { return std::string(g_szKeyDataDir) + "/" + name; }

namespace {
// Holds the errno of this thread's latest failed write until TakeWriteFailure reads and clears it.
thread_local int t_writeFailure = 0;

// Kept for the thread's TakeWriteFailure; a failure without an errno counts as an I/O error.
void NoteWriteFailure(int error) { t_writeFailure = error != 0 ? error : EIO; }
}  // namespace

int TakeWriteFailure() {
  const int error = t_writeFailure;
  t_writeFailure = 0;
  return error;
}

AtomicFileWriter::AtomicFileWriter(const std::string& path) : m_target(PathToNative(path.c_str())) {
  // The temporary file is created like any other file of the program (mode 0666 less the umask),
  // since it becomes the target.
  const int fd = CreateTempBeside(m_target, &m_temp);
  // On failure m_file stays null, so each later Write and Commit returns false and the destructor
  // has nothing to remove.
  if (fd < 0) {
    NoteWriteFailure(errno);
    ORV_TRACE_ERROR("file", "%s not written: %s", path.c_str(), std::strerror(errno));
    m_temp.clear();
    return;
  }
  m_file = fdopen(fd, "wb");
  // If the stream cannot be opened on the descriptor, the descriptor is closed and the temporary
  // file removed here, since the destructor only cleans up while m_file is set.
  if (!m_file) {
    NoteWriteFailure(errno);
    close(fd);
    unlink(m_temp.c_str());
  }
}

// A writer dropped without a successful Commit still has m_file set: the temporary file is closed
// and removed and the target is left as it was.
AtomicFileWriter::~AtomicFileWriter() {
  if (m_file) {
    std::fclose(m_file);
    unlink(m_temp.c_str());
  }
}

bool AtomicFileWriter::Write(const void* data, std::size_t count) {
  // After the first failed write every later one is refused, and the first errno is kept for
  // Commit's report. A count of 0 succeeds without writing.
  if (!m_file || m_failed) return false;
  if (count && std::fwrite(data, 1, count, m_file) != count) {
    m_failed = true;
    m_error = errno;
    NoteWriteFailure(m_error);
  }
  return !m_failed;
}

bool AtomicFileWriter::Commit() {
  if (!m_file) return false;
  // fflush and fsync put the data on disk before the rename, so a crash after the rename cannot
  // leave a target that is shorter than what was written.
  bool ok = !m_failed && std::fflush(m_file) == 0 && fsync(fileno(m_file)) == 0;
  if (!ok && m_error == 0) m_error = errno;
  if (std::fclose(m_file) != 0 && ok) {
    ok = false;
    m_error = errno;
  }
  // m_file is cleared before any return, so the destructor does not close the stream a second
  // time.
  m_file = nullptr;
  // A failed rename keeps its own errno. On every failure the temporary file is removed and the
  // target keeps its old contents.
  if (ok && std::rename(m_temp.c_str(), m_target.c_str()) == 0) return true;
  if (ok) m_error = errno;
  NoteWriteFailure(m_error);
  ORV_TRACE_ERROR("file", "%s not written: %s", NativeToPath(m_target).c_str(), std::strerror(m_error));
  unlink(m_temp.c_str());
  return false;
}

bool WriteWholeFile(const std::string& path, const void* data, std::size_t count) {
  AtomicFileWriter w(path);
  // When Write fails, Commit is skipped and the writer's destructor removes the temporary file.
  return w.Write(data, count) && w.Commit();
}

// Reads in 64 KiB blocks and appends each to data; an empty file gives true with data empty.
bool ReadWholeFile(const std::string& path, std::vector<BYTE>& data) {
  data.clear();
  FILE* f = PlatformFopen(path.c_str(), "rb");
  if (!f) return false;
  BYTE block[65536];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) data.insert(data.end(), block, block + n);
  std::fclose(f);
  return true;
}

bool ContainsDoctype(const BYTE* data, int size) {
  if (!data || size <= 0) return false;
  const auto* text = reinterpret_cast<const char*>(data);
  // strnlen stops at the first zero byte, so only the text before it is searched. Example: a reply
  // beginning "<!DOCTYPE html>" is refused, while a binary file whose first byte is 0 is searched
  // as empty text.
  const std::size_t length = strnlen(text, static_cast<std::size_t>(size));
  static const char kMark[] = "!DOCTYPE";
  return std::string_view(text, length).find(kMark) != std::string_view::npos;
}

bool IsAcceptedDownload(const BYTE* data, int size) { return data && size > 99 && !ContainsDoctype(data, size); }

// Copies whole characters only and zero-fills the rest of the field. Example: with fieldSize 32
// and 40 one-byte characters, 31 are copied. If a two-byte character starts at byte 30, 30 + 2 >
// 31 stops the copy at 30, so that character is not split.
void CopyText(char* field, std::size_t fieldSize, const char* text, std::size_t length) {
  if (fieldSize == 0) return;
  length = strnlen(text, length);
  std::size_t used = 0;
  while (used < length) {
    const int n = MbCharLength(text + used, length - used);
    const std::size_t step = n > 0 ? static_cast<std::size_t>(n) : 1;
    if (used + step > fieldSize - 1) break;
    used += step;
  }
  std::memcpy(field, text, used);
  std::memset(field + used, 0, fieldSize - used);
}

void SplitUserList(const char* text, std::size_t length, char users[4][32]) {
  for (int i = 0; i < 4; ++i) std::memset(users[i], 0, 32);
  // The length is cut at the first zero byte first; outside 2..254 bytes all four names stay
  // empty.
  length = strnlen(text, length);
  if (length < 2 || length >= 255) return;
  int slot = 0;
  std::size_t start = 0;
  // The pass with i == length closes the last piece, and a separator that would start a fifth name
  // stops the loop, so any text after it is dropped. Example: " ann | bo" gives "ann" and "bo".
  for (std::size_t i = 0; i <= length && slot < 4;) {
    const bool end = i == length;
    const int n = end ? 1 : MbCharLength(text + i, length - i);
    // A '|' counts as a separator only where it is a one-byte character, as in IsPlainFileName.
    if (end || (n <= 1 && text[i] == '|')) {
      std::size_t a = start, b = i;
      while (a < b && IsBlank(text[a])) ++a;
      while (b > a && IsBlank(text[b - 1])) --b;
      CopyText(users[slot++], 32, text + a, b - a);
      start = i + 1;
    }
    i += n > 0 ? static_cast<std::size_t>(n) : 1;
  }
}

const std::vector<DictTable>& DictTables() {
  // Built once on the first call; its order is the load order used by LoadKeyData.
  static const std::vector<DictTable> tables = {
      {5, "keydict.dat", "keytype", g_aKeyTypeDict, &g_nKeyTypeDictCount},
      {1, "recorddict.dat", "record_dict", g_aArtistDict, &g_nArtistDictCount},
      {3, "activitydict.dat", "active_dict", g_aActivityDict, &g_nActivityDictCount},
      {4, "holidaydict.dat", "horiday_dict", g_aHolidayDict, &g_nHolidayDictCount},
      {2, "industrydict.dat", "industry_dict", g_aIndustryDict, &g_nIndustryDictCount},
      {6, "phrdict.dat", "phrasetype_dict", g_aPhraseTypeDict, &g_nPhraseTypeDictCount},
  };
  return tables;
}

// A linear search over the six tables; an unknown kind gives null.
const DictTable* DictTableOfKind(int kind) {
  for (const auto& d : DictTables()) {
    if (d.kind == kind) return &d;
  }
  return nullptr;
}

bool SaveDictionaryFile(const DictTable& dict) {
  AtomicFileWriter w(KeyDataPath(dict.file));
  // The count is loaded once, so the header and the number of entries written always agree, in the
  // layout LoadDictionaryFile reads.
  const std::int32_t count = dict.count->load();
  return w.Write(&count, sizeof count) && w.Write(dict.table, sizeof(DictEntry) * static_cast<std::size_t>(count)) &&
         w.Commit();
}

void RebuildArtistFetchTable(bool onlyWhenUnset) {
  const int artists = g_nArtistDictCount;
  // Each fetch entry takes the artist's id and a second field of 0, in dictionary order.
  for (int i = 0; i < artists; ++i) g_aArtistFetch[i] = {g_aArtistDict[i].id, 0};
  // Index 1 is the second artist. Without onlyWhenUnset any existing default is replaced; with it,
  // only a default below 1 is replaced.
  if (artists >= 2 && (!onlyWhenUnset || g_nDefaultArtistId < 1)) g_nDefaultArtistId = g_aArtistDict[1].id;
}

bool SaveKeyPhraseFile() {
  if (!g_pKeyPhraseRecords) return false;
  AtomicFileWriter w(KeyDataPath("key.dat"));
  // Written as the count followed by that many records, the layout ReadRecords takes back in
  // LoadKeyData.
  const std::int32_t count = g_nKeyPhraseCount;
  return w.Write(&count, sizeof count) &&
         w.Write(g_pKeyPhraseRecords, sizeof(KeyPhraseRecord) * static_cast<std::size_t>(count)) && w.Commit();
}

bool SaveAdInfoFile() {
  if (!g_pAdCatalogue) return false;
  AtomicFileWriter w(KeyDataPath("adinfo.dat"));
  const std::int32_t count = g_nAdCatalogueCount;
  return w.Write(&count, sizeof count) &&
         w.Write(g_pAdCatalogue, sizeof(AdCatalogueRecord) * static_cast<std::size_t>(count)) && w.Commit();
}

KeyDataFolderIndex::KeyDataFolderIndex() {
  WIN32_FIND_DATAA found{};
  HANDLE find = FindFirstFileA(KeyDataPath("*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // The high and low 32-bit halves form the 64-bit size. Example: high 1 and low 0 give
    // 4294967296.
    m_sizes[found.cFileName] = (static_cast<long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  } while (FindNextFileA(find, &found));
  FindClose(find);
}

long long KeyDataFolderIndex::SizeOf(const char* name) const {
  // A lookup in the listing made when the index was built, so a file created or removed since then
  // is not seen.
  const auto it = m_sizes.find(name);
  return it == m_sizes.end() ? -1 : it->second;
}

void RefreshTemplatePresence(AdCatalogueRecord& record, const KeyDataFolderIndex& folder) {
  // Both fields are cleared first, so a refused name or a missing file leaves the record marked
  // absent with length 0.
  record.file_present = 0;
  record.file_len = 0;
  if (!IsPlainFileName(record.name)) return;
  const long long length = folder.SizeOf(record.name);
  if (length < 0) return;
  record.file_present = 1;
  // Sizes above 0x7FFFFFFF are held at that value, so a larger file still fits the 32-bit length
  // field.
  record.file_len = static_cast<std::int32_t>(std::min<long long>(length, 0x7FFFFFFF));
}

void RefreshTemplatePresence(AdCatalogueRecord& record) {
  record.file_present = 0;
  record.file_len = 0;
  if (!IsPlainFileName(record.name)) return;
  // Opens the file for each call; a negative ftell is stored as length 0 while the file still
  // counts as present.
  FILE* f = PlatformFopen(KeyDataPath(record.name).c_str(), "rb");
  if (!f) return;
  std::fseek(f, 0, SEEK_END);
  const long length = std::ftell(f);
  std::fclose(f);
  record.file_present = 1;
  record.file_len = static_cast<std::int32_t>(length > 0x7FFFFFFF ? 0x7FFFFFFF : (length < 0 ? 0 : length));
}

void LoadKeyData() {
  std::lock_guard<std::mutex> lock(CatalogueMutex());
  // If the arrays cannot be allocated nothing is read and the counts are left as they were.
  if (!AllocateRecordArrays()) return;
  g_nKeyPhraseCount = 0;
  g_nAdCatalogueCount = 0;
  if (FILE* f = PlatformFopen(KeyDataPath("key.dat").c_str(), "rb")) {
    ReadRecords(f, g_pKeyPhraseRecords, g_nKeyPhraseCount, kMaxKeyPhraseRecords, &TerminateKeyRecord);
    std::fclose(f);
  }
  if (FILE* f = PlatformFopen(KeyDataPath("adinfo.dat").c_str(), "rb")) {
    // One listing of the folder serves every ad record, so checking a whole catalogue needs no
    // file-system call per record.
    const KeyDataFolderIndex folder;
    ReadRecords(f, g_pAdCatalogue, g_nAdCatalogueCount, kMaxAdCatalogueRecords, [&folder](AdCatalogueRecord& r) {
      SanitiseAdRecord(r);
      RefreshTemplatePresence(r, folder);
    });
    std::fclose(f);
  }
  for (const auto& dict : DictTables()) {
    LoadDictionaryFile(dict);
    // The fetch table is rebuilt as soon as the artist dictionary has loaded, with the default
    // artist reset to the second entry.
    if (dict.kind == 1 && g_nArtistDictCount > 0) RebuildArtistFetchTable(false);
  }
}

bool ParseDownDict(const BYTE* data, std::size_t size, DownDictData& out) {
  // out is reset first, so a false return leaves only the entries read before the data ran out.
  out = DownDictData{};
  ByteReader r(data, size);
  DownDictHead head{};
  if (!r.Take(&head, sizeof head)) return false;
  out.keyCatalogueCrc = head.keyCatalogueCrc;
  out.adCatalogueCrc = head.adCatalogueCrc;
  // A negative count carries no entries, as a count of 0 does: it must not empty the dictionaries.
  out.count = head.count < 0 ? 0 : head.count;
  // At most kMaxDownDictEntries entries are read even when the header announces more; out.count
  // keeps the announced number.
  for (std::int32_t i = 0; i < head.count && i < kMaxDownDictEntries; ++i) {
    DownDictEntryHead e{};
    if (!r.Take(&e, sizeof e)) return false;
    const BYTE* name = r.Skip(e.nameLength);
    if (!name) return false;
    out.entries.push_back({e.id, e.kind, std::string(reinterpret_cast<const char*>(name), e.nameLength)});
  }
  return true;
}

bool ParseDownKey(const BYTE* data, std::size_t size, std::vector<KeyPhraseRecord>& out, std::int32_t& announced) {
  out.clear();
  ByteReader r(data, size);
  announced = 0;
  if (!r.Take(&announced, sizeof announced)) return false;
  // The reservation is held to the smallest of the announced count, the number of record heads
  // that could fit in the data and the table's capacity, so a huge announced count cannot reserve
  // much memory.
  if (announced > 0) {
    out.reserve(std::min<std::size_t>({static_cast<std::size_t>(announced), size / sizeof(DownKeyHead),
                                       static_cast<std::size_t>(kMaxKeyPhraseRecords)}));
  }
  for (std::int32_t i = 0; i < announced; ++i) {
    DownKeyHead h{};
    if (!r.Take(&h, sizeof h)) return false;
    const std::size_t t = ValidLength(h.textLength, 1023), c = ValidLength(h.clipLength, 511),
                      u = ValidLength(h.userLength, 511);
    const BYTE* text = r.Skip(t);
    const BYTE* clip = r.Skip(c);
    const BYTE* users = r.Skip(u);
    if (!text || !clip || !users) return false;
    // Records past the capacity are still read through, so the data is checked for truncation to
    // its end, but they are not kept.
    if (out.size() >= static_cast<std::size_t>(kMaxKeyPhraseRecords)) continue;
    KeyPhraseRecord k{};
    k.artistId = h.artistId;
    k.id = h.id;
    k.begin = h.begin;
    k.end = h.end;
    k.kind = h.kind;
    k.category = h.category;
    k.carried24 = h.carried24;
    k.mp3id = h.mp3id;
    k.mp3crc = h.mp3crc;
    k.mp3len = h.mp3len;
    k.carried1576 = h.carried1576;
    k.carried1580 = h.carried1580;
    k.sample = h.sample;
    k.ch = h.ch;
    k.mp3time = h.mp3time;
    k.mp3vbr = h.mp3vbr;
    k.mp3mode = h.mp3mode;
    k.mp3speed = h.mp3speed;
    std::memcpy(k.mp3cmp, h.mp3cmp, 4);
    std::memcpy(k.text, text, t);
    // The clip name keeps its bytes: a folder part before a backslash is the server's, and the
    // name is checked where a path or an address is made of it.
    std::memcpy(k.clip, clip, c);
    SplitUserList(reinterpret_cast<const char*>(users), u, k.users);
    out.push_back(k);
  }
  return true;
}

bool ParseDownAd(const BYTE* data, std::size_t size, std::vector<AdCatalogueRecord>& out, std::int32_t& announced) {
  out.clear();
  ByteReader r(data, size);
  announced = 0;
  if (!r.Take(&announced, sizeof announced)) return false;
  for (std::int32_t i = 0; i < announced; ++i) {
    DownAdHead h{};
    if (!r.Take(&h, sizeof h)) return false;
    const std::size_t t = ValidLength(h.textLength, 1023), c = ValidLength(h.nameLength, 511);
    const BYTE* text = r.Skip(t);
    const BYTE* name = r.Skip(c);
    if (!text || !name) return false;
    // As in ParseDownKey, records beyond the capacity are read through for the truncation check
    // but dropped.
    if (out.size() >= static_cast<std::size_t>(kMaxAdCatalogueRecords)) continue;
    AdCatalogueRecord a{};
    a.ad_id = h.ad_id;
    a.artist_id = h.artist_id;
    a.horidayid = h.horidayid;
    a.industryid = h.industryid;
    a.activeid = h.activeid;
    // text_len holds the bytes actually copied, which is 0 when the announced length was outside
    // 1..1023.
    a.text_len = static_cast<std::int32_t>(t);
    std::memcpy(a.text, text, t);
    a.mp3id = h.mp3id;
    std::memcpy(a.name, name, c);
    // A template name that is not a bare file name could only name another file: the record
    // keeps its place with an empty name, so it can never be downloaded or loaded.
    if (!IsPlainFileName(a.name)) std::memset(a.name, 0, sizeof a.name);
    a.aux_1564 = h.aux_1564;
    a.mp3crc = h.mp3crc;
    a.mp3len = h.mp3len;
    a.aux_1576 = h.aux_1576;
    a.sample = h.sample;
    a.ch = h.ch;
    a.mp3time = h.mp3time;
    a.mp3vbr = h.mp3vbr;
    a.mp3mode = h.mp3mode;
    a.mp3speed = h.mp3speed;
    std::memcpy(a.mp3cmp, h.mp3cmp, 4);
    a.aux_1608 = h.aux_1608;
    a.slot_count = h.slot_count;
    a.aux_count = h.aux_count;
    a.block_count = h.block_count;
    a.aux_1632 = h.aux_1632;
    out.push_back(a);
  }
  return true;
}
