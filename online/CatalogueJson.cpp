/*
 * Turns the catalogue server's JSON replies into plain records and merges them into the shared
 * tables. Each reply is converted to UTF-8 and parsed, and each member is read as text, with
 * numbers going through atoi. A member that is neither a string nor null throws NonStringMember,
 * which stops the read but keeps what came before. The Parse* functions read a reply file, then
 * take CatalogueMutex while they overwrite or merge tables and save their files; any status notice
 * is sent after the lock is released. Kind 2 selects the key members and kind 3 the phrase
 * members.
 */
#include "online/CatalogueJson.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include "common/PrivateNotify.h"
#include "online/KeyDataFiles.h"
#include "platform/base/CodePage.h"
#include "platform/base/Trace.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"
#include "program/Notify.h"

namespace {

// Thrown by Text when an element or member has the wrong type; each reader catches it around its
// whole loop, so one bad element ends the reply there.
struct NonStringMember {};

// The reply is parsed as UTF-8 (a program-code-page text converts losslessly), so that
// no trail byte of a double-byte character is ever taken for JSON syntax.
bool Parse(const std::string& text, Json::Value& root) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  builder["collectComments"] = false;
  const std::string utf8 = GbToUtf8(text);
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    // Only an object root counts; a valid array or scalar document is refused like a syntax error,
    // and exceptions the reader throws are logged the same way.
    if (reader->parse(utf8.data(), utf8.data() + utf8.size(), &root, &errors) && root.isObject()) return true;
  } catch (const std::exception& e) {
    errors = e.what();
  }
  ORV_TRACE_WARN("catalogue", "reply is no JSON object: %s", Utf8ToGb(errors).c_str());
  return false;
}

// A member as program text; missing and null read as empty text.
std::string Text(const Json::Value& element, const char* name) {
  if (!element.isObject()) throw NonStringMember{};
  const Json::Value& v = element[name];
  if (v.isNull()) return {};
  if (!v.isString()) throw NonStringMember{};
  return Utf8ToGb(v.asString());
}

// A JSON number is refused by Text, so {"id":42} ends the read while {"id":"42"} gives 42; atoi
// gives 0 for empty or non-numeric text and stops at the first non-digit, so "12a" gives 12.
int Number(const Json::Value& element, const char* name) { return std::atoi(Text(element, name).c_str()); }

const Json::Value* NonEmptyArray(const Json::Value& root, const char* member) {
  const Json::Value& v = root[member];
  return v.isArray() && !v.empty() ? &v : nullptr;
}

bool ReadFileText(const char* path, std::string& text) {
  std::vector<BYTE> data;
  if (!ReadWholeFile(path, data)) return false;
  text.assign(data.begin(), data.end());
  return true;
}

void ShowStatus() { SendPrivateNotify(g_hMainWnd, PN_STATUS_TEXT, 1); }

void MergeKeyPhraseInfo(const std::vector<KeyPhraseInfo>& items, int kind, int& added, int& changed);

}  // namespace

bool ReadDictionaryReply(const std::string& text, DictionaryReply& out) {
  out = DictionaryReply{};
  Json::Value root;
  if (!Parse(text, root)) return false;
  const auto& tables = DictTables();
  try {
    for (std::size_t m = 0; m < tables.size(); ++m) {
      const Json::Value* array = NonEmptyArray(root, tables[m].member);
      if (!array) continue;
      DictionaryReply::Member member;
      member.present = true;
      // size counts every array element, while entries stop at kMaxDictEntries; an array longer
      // than the cap keeps only its first rows but reports its full length.
      member.size = static_cast<int>(array->size());
      for (Json::ArrayIndex i = 0; i < array->size() && i < static_cast<Json::ArrayIndex>(kMaxDictEntries); ++i) {
        DictEntry e{};
        e.id = Number((*array)[i], "id");
        CopyText(e.name, sizeof e.name, Text((*array)[i], "name"));
        member.entries.push_back(e);
      }
      // The member is stored only after its loop ends, so a member interrupted by NonStringMember
      // is dropped whole while earlier members stay, and the reply still counts as read.
      out.members[m] = std::move(member);
    }
  } catch (const NonStringMember&) {
    ORV_TRACE_WARN("catalogue", "reply read up to a member that is not text");
  }
  return true;
}

bool ReadKeyPhraseReply(const std::string& text, int kind, std::vector<KeyPhraseInfo>& out) {
  out.clear();
  Json::Value root;
  if (!Parse(text, root)) return false;
  // Any kind other than 2 or 3 looks up an empty member name, finds no array and returns an empty,
  // successful result.
  const Json::Value* array = NonEmptyArray(root, kind == 2 ? "keyinfo" : kind == 3 ? "phrinfo" : "");
  if (!array) return true;
  try {
    for (const auto& element : *array) {
      KeyPhraseInfo k{};
      k.id = Number(element, "id");
      k.recordid = Number(element, "recordid");
      k.mp3id = Number(element, "mp3id");
      k.typeid_ = Number(element, "typeid");
      k.begin = Number(element, "begin");
      k.end = Number(element, "end");
      k.name = Text(element, "name");
      const std::string users = Text(element, "user");
      SplitUserList(users.c_str(), users.size(), k.users);
      out.push_back(std::move(k));
    }
  } catch (const NonStringMember&) {
    ORV_TRACE_WARN("catalogue", "reply read up to a member that is not text");
  }
  return true;
}

bool ReadKeyPhraseMp3Reply(const std::string& text, int kind, std::vector<KeyPhraseMp3Info>& out) {
  out.clear();
  Json::Value root;
  if (!Parse(text, root)) return false;
  const Json::Value* array = NonEmptyArray(root, kind == 2 ? "keymp3info" : kind == 3 ? "phrmp3info" : "");
  if (!array) return true;
  try {
    for (const auto& element : *array) {
      KeyPhraseMp3Info k{};
      k.id = Number(element, "id");
      k.recordid = Number(element, "recordid");
      k.mp3speed = Number(element, "mp3speed");
      k.typeid_ = Number(element, "typeid");
      k.sample = Number(element, "sample");
      k.ch = Number(element, "ch");
      k.mp3len = Number(element, "mp3len");
      k.mp3crc = Number(element, "mp3crc");
      k.mp3mode = Number(element, "mp3mode");
      k.mp3time = Number(element, "mp3time");
      k.mp3vbr = Number(element, "mp3vbr");
      k.mp3cmp = Number(element, "mp3cmp");
      k.name = Text(element, "name");
      // Read only for its type check: an mp3text that is neither text nor null ends the reply
      // here, though the value is not kept.
      Text(element, "mp3text");
      out.push_back(std::move(k));
    }
  } catch (const NonStringMember&) {
    ORV_TRACE_WARN("catalogue", "reply read up to a member that is not text");
  }
  return true;
}

bool ReadAdCatalogueReply(const std::string& text, AdCatalogueReply& out) {
  out = AdCatalogueReply{};
  Json::Value root;
  if (!Parse(text, root)) return false;
  const Json::Value* array = NonEmptyArray(root, "admp3info");
  if (!array) return true;
  // Counted before the loop, so elements reports the whole array even when the read stops early.
  out.elements = static_cast<int>(array->size());
  try {
    for (const auto& element : *array) {
      AdCatalogueEntryText e;
      e.ad_id = Text(element, "ad_id");
      e.horidayid = Text(element, "horidayid");
      e.industryid = Text(element, "industryid");
      e.activeid = Text(element, "activeid");
      e.mp3id = Text(element, "mp3id");
      e.mp3speed = Text(element, "mp3speed");
      e.sample = Text(element, "sample");
      e.ch = Text(element, "ch");
      e.mp3len = Text(element, "mp3len");
      e.mp3crc = Text(element, "mp3crc");
      e.mp3mode = Text(element, "mp3mode");
      e.mp3time = Text(element, "mp3time");
      e.mp3vbr = Text(element, "mp3vbr");
      e.mp3cmp = Text(element, "mp3cmp");
      e.name = Text(element, "name");
      e.ad_desc = Text(element, "ad_desc");
      out.entries.push_back(std::move(e));
    }
  } catch (const NonStringMember&) {
    ORV_TRACE_WARN("catalogue", "catalogue page read up to a member that is not text");
    out.whole = false;
  }
  return true;
}

int AddAdCataloguePage(const std::string& text, int artistId, int& notAdded) {
  AdCatalogueReply reply;
  if (!ReadAdCatalogueReply(text, reply)) return 0;
  {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    for (const AdCatalogueEntryText& e : reply.entries) {
      if (!AddAdCatalogueEntry(e, artistId)) ++notAdded;
    }
  }
  // Entries read before a fault are added anyway, but the page then reports 0; notAdded is only
  // ever increased, so a caller can total it across pages.
  return reply.whole ? reply.elements : 0;
}

int ParseCataloguePage(const char* path, int artistId, int& notAdded) {
  std::string text;
  if (!ReadFileText(path, text)) return 0;
  return AddAdCataloguePage(text, artistId, notAdded);
}

void ParseDictionaries(const char* path) {
  std::string text;
  DictionaryReply reply;
  if (!ReadFileText(path, text) || !ReadDictionaryReply(text, reply)) return;
  {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    const auto& tables = DictTables();
    for (std::size_t m = 0; m < tables.size(); ++m) {
      const auto& member = reply.members[m];
      if (!member.present) continue;
      const DictTable& dict = tables[m];
      // The count drops to 0 before the rows are overwritten and rises to the new size only after,
      // so a reader that goes by the count never sees a half-copied table. Only members present in
      // the reply replace their table; the others keep their rows.
      dict.count->store(0);
      for (std::size_t i = 0; i < member.entries.size(); ++i) dict.table[i] = member.entries[i];
      dict.count->store(static_cast<int>(member.entries.size()));
      SaveDictionaryFile(dict);
      if (dict.kind == 1) RebuildArtistFetchTable(true);
    }
  }
  // The notice is shown when any of the three counts is above 0, even when this reply replaced
  // none of them.
  if (g_nArtistDictCount > 0 || g_nKeyTypeDictCount > 0 || g_nPhraseTypeDictCount > 0) {
    std::snprintf(g_szStatusText, sizeof g_szStatusText, "字典信息更新完成 %d %d", g_nKeyTypeDictCount.load(),
                  g_nPhraseTypeDictCount.load());
    ShowStatus();
  }
}

int ParseKeyPhraseInfo(const char* path, int kind) {
  std::string text;
  std::vector<KeyPhraseInfo> items;
  if (!ReadFileText(path, text) || !ReadKeyPhraseReply(text, kind, items) || items.empty()) return 0;
  int added = 0, changed = 0;
  {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    if (!AllocateRecordArrays()) return 0;
    MergeKeyPhraseInfo(items, kind, added, changed);
    SaveKeyPhraseFile();
  }
  std::snprintf(g_szStatusText, sizeof g_szStatusText,
                kind == 2 ? "下载解析关键字完成 增加%d 改变%d 总%d" : "下载解析短语完成 增加%d 改变%d 总%d", added,
                changed, g_nKeyPhraseCount.load());
  // Sent outside the lock: the window that shows it may read the tables.
  ShowStatus();
  return 0;
}

namespace {

void MergeKeyPhraseInfo(const std::vector<KeyPhraseInfo>& items, int kind, int& added, int& changed) {
  // First record of each (text, kind, artist, category), as a scan from the start would find it.
  std::map<std::tuple<std::string, int, int, int>, int> index;
  // Walking from the end lets an earlier row overwrite a later one with the same key: if rows 3
  // and 7 match, the index keeps 3. Rows with empty text are not indexed.
  for (int i = g_nKeyPhraseCount - 1; i >= 0; --i) {
    const KeyPhraseRecord& r = g_pKeyPhraseRecords[i];
    if (r.text[0]) index[{r.text, r.kind, r.artistId, r.category}] = i;
  }
  for (const auto& k : items) {
    KeyPhraseRecord probe{};
    CopyText(probe.text, sizeof probe.text, k.name);
    // The name is matched as it would be stored, cut to the record's text size; an empty name
    // never matches and always takes a new row.
    auto found = probe.text[0] ? index.find({probe.text, kind, k.recordid, k.typeid_}) : index.end();
    if (found != index.end()) {
      // An update replaces only id, mp3id, begin, end and users; text, kind, artist, category and
      // the clip fields keep their values.
      KeyPhraseRecord& r = g_pKeyPhraseRecords[found->second];
      r.id = k.id;
      r.mp3id = k.mp3id;
      r.begin = k.begin;
      r.end = k.end;
      std::memcpy(r.users, k.users, sizeof r.users);
      ++changed;
      continue;
    }
    const int slot = g_nKeyPhraseCount;
    // When the table is full, the item is dropped without being counted.
    if (slot >= kMaxKeyPhraseRecords) continue;
    KeyPhraseRecord& r = g_pKeyPhraseRecords[slot];
    r = probe;
    r.artistId = k.recordid;
    r.id = k.id;
    r.begin = k.begin;
    r.end = k.end;
    r.kind = kind;
    r.category = k.typeid_;
    r.mp3id = k.mp3id;
    std::memcpy(r.users, k.users, sizeof r.users);
    // Raised only after the row is filled, with release order, so a reader that loads the count
    // with acquire sees the whole row.
    g_nKeyPhraseCount.fetch_add(1, std::memory_order_release);
    // Added rows join the index, so a repeat later in the same reply updates this row instead of
    // taking another.
    if (r.text[0]) index.emplace(std::make_tuple(std::string(r.text), kind, r.artistId, r.category), slot);
    ++added;
  }
}

}  // namespace

int ParseKeyPhraseMp3Info(const char* path, int kind) {
  std::string text;
  std::vector<KeyPhraseMp3Info> items;
  if (!ReadFileText(path, text) || !ReadKeyPhraseMp3Reply(text, kind, items) || items.empty()) return 0;
  std::lock_guard<std::mutex> lock(CatalogueMutex());
  if (!AllocateRecordArrays()) return 0;
  std::map<std::tuple<int, int, int, int>, int> index;
  // Here rows are keyed by kind, artist, mp3id and category, empty text included; the walk again
  // runs from the end, so the earliest row wins.
  for (int i = g_nKeyPhraseCount - 1; i >= 0; --i) {
    const KeyPhraseRecord& r = g_pKeyPhraseRecords[i];
    index[{r.kind, r.artistId, r.mp3id, r.category}] = i;
  }
  for (const auto& k : items) {
    // The item's id is matched against the row's mp3id.
    auto found = index.find({kind, k.recordid, k.id, k.typeid_});
    if (found == index.end()) continue;  // counted as an error; nothing is added
    KeyPhraseRecord& r = g_pKeyPhraseRecords[found->second];
    r.ch = k.ch;
    // The four bytes of the int are copied as they lie in memory.
    std::memcpy(r.mp3cmp, &k.mp3cmp, 4);
    r.mp3crc = k.mp3crc;
    r.mp3len = k.mp3len;
    r.mp3mode = k.mp3mode;
    r.mp3time = k.mp3time;
    // The clip name keeps its bytes; it is checked where a path or an address is made of it.
    CopyText(r.clip, sizeof r.clip, k.name);
    r.sample = k.sample;
    r.mp3speed = k.mp3speed;
    r.mp3vbr = k.mp3vbr;
  }
  // The file is saved even when no item matched, and the lock is held until return.
  SaveKeyPhraseFile();
  return 0;
}
