// Records of the key-data files. The bytes in memory are the bytes on disk
// (little-endian, no padding), so every offset here is part of a file format.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One entry of a dictionary file: id and name.
struct DictEntry {
  std::int32_t id;
  char name[256];
};

// One key word or phrase and its clip ("key.dat").
struct KeyPhraseRecord {
  std::int32_t artistId;  // "recordid"
  std::int32_t id;
  std::int32_t begin;
  std::int32_t end;
  std::int32_t kind;      // 2 key word, 3 phrase
  std::int32_t category;  // "typeid"
  std::int32_t carried24;
  char text[1024];
  char clip[512];
  std::int32_t mp3id;
  std::int32_t mp3crc;
  std::int32_t mp3len;
  std::int32_t carried1576;
  std::int32_t carried1580;
  std::int32_t sample;
  std::int32_t ch;
  std::int32_t mp3time;
  std::int32_t mp3vbr;
  std::int32_t mp3mode;
  std::int32_t mp3speed;
  char users[4][32];
  std::uint8_t mp3cmp[4];
};

// One advertisement voice of the catalogue ("adinfo.dat"; also the head of a voice template).
struct AdCatalogueRecord {
  std::int32_t ad_id;
  std::int32_t artist_id;
  std::int32_t horidayid;
  std::int32_t industryid;
  std::int32_t activeid;
  std::int32_t text_len;
  char text[1024];
  std::int32_t mp3id;
  char name[512];
  std::uint8_t aux_1564;
  std::uint8_t spare1565[3];
  std::int32_t mp3crc;
  std::int32_t mp3len;
  std::int32_t aux_1576;
  std::int32_t sample;
  std::int32_t ch;
  std::int32_t mp3time;
  std::int32_t mp3vbr;
  std::int32_t mp3mode;
  std::int32_t mp3speed;
  std::uint8_t mp3cmp[4];
  std::int32_t aux_1608;
  std::int32_t slot_count;
  std::int32_t aux_count;
  std::int32_t block_count;
  std::uint8_t file_present;
  std::uint8_t spare1625[3];
  std::int32_t file_len;
  std::int32_t aux_1632;
};

// Head of one record of "downkey.dat"; the text, clip name and user list follow it.
struct DownKeyHead {
  std::int32_t artistId;
  std::int32_t id;
  std::int32_t begin;
  std::int32_t end;
  std::int32_t kind;
  std::int32_t category;
  std::int32_t carried24;
  std::int32_t mp3id;
  std::int32_t mp3crc;
  std::int32_t mp3len;
  std::int32_t carried1576;
  std::int32_t carried1580;
  std::int32_t sample;
  std::int32_t ch;
  std::int32_t mp3time;
  std::int32_t mp3vbr;
  std::int32_t mp3mode;
  std::int32_t mp3speed;
  std::uint8_t mp3cmp[4];
  std::int32_t textLength;
  std::int32_t clipLength;
  std::int32_t userLength;
};

// Head of one record of "downad.dat"; the text and template name follow it.
struct DownAdHead {
  std::int32_t ad_id;
  std::int32_t artist_id;
  std::int32_t horidayid;
  std::int32_t industryid;
  std::int32_t activeid;
  std::int32_t textLength;
  std::int32_t mp3id;
  std::int32_t nameLength;
  std::uint8_t aux_1564;
  std::uint8_t spare33[3];
  std::int32_t mp3crc;
  std::int32_t mp3len;
  std::int32_t aux_1576;
  std::int32_t sample;
  std::int32_t ch;
  std::int32_t mp3time;
  std::int32_t mp3vbr;
  std::int32_t mp3mode;
  std::int32_t mp3speed;
  std::uint8_t mp3cmp[4];
  std::int32_t aux_1608;
  std::int32_t slot_count;
  std::int32_t aux_count;
  std::int32_t block_count;
  std::uint8_t file_present;
  std::uint8_t spare93[3];
  std::int32_t file_len;
  std::int32_t aux_1632;
};

// Head of "downdict.dat"; the entries follow it.
struct DownDictHead {
  std::int32_t keyCatalogueCrc;
  std::int32_t adCatalogueCrc;
  std::int32_t count;
};

// Head of one "downdict.dat" entry; nameLength bytes of name follow it.
struct DownDictEntryHead {
  std::int32_t id;
  std::uint8_t kind;
  std::uint8_t nameLength;
  std::uint8_t spare[2];
};

#pragma pack(pop)

static_assert(sizeof(DictEntry) == 260);
static_assert(sizeof(KeyPhraseRecord) == 1740);
static_assert(offsetof(KeyPhraseRecord, carried24) == 24);
static_assert(offsetof(KeyPhraseRecord, text) == 28);
static_assert(offsetof(KeyPhraseRecord, clip) == 1052);
static_assert(offsetof(KeyPhraseRecord, mp3id) == 1564);
static_assert(offsetof(KeyPhraseRecord, mp3len) == 1572);
static_assert(offsetof(KeyPhraseRecord, sample) == 1584);
static_assert(offsetof(KeyPhraseRecord, mp3speed) == 1604);
static_assert(offsetof(KeyPhraseRecord, users) == 1608);
static_assert(offsetof(KeyPhraseRecord, mp3cmp) == 1736);
static_assert(sizeof(AdCatalogueRecord) == 1636);
static_assert(offsetof(AdCatalogueRecord, text) == 24);
static_assert(offsetof(AdCatalogueRecord, mp3id) == 1048);
static_assert(offsetof(AdCatalogueRecord, name) == 1052);
static_assert(offsetof(AdCatalogueRecord, aux_1564) == 1564);
static_assert(offsetof(AdCatalogueRecord, mp3crc) == 1568);
static_assert(offsetof(AdCatalogueRecord, sample) == 1580);
static_assert(offsetof(AdCatalogueRecord, mp3cmp) == 1604);
static_assert(offsetof(AdCatalogueRecord, aux_1608) == 1608);
static_assert(offsetof(AdCatalogueRecord, slot_count) == 1612);
static_assert(offsetof(AdCatalogueRecord, file_present) == 1624);
static_assert(offsetof(AdCatalogueRecord, file_len) == 1628);
static_assert(offsetof(AdCatalogueRecord, aux_1632) == 1632);
static_assert(sizeof(DownKeyHead) == 88);
static_assert(offsetof(DownKeyHead, mp3cmp) == 72);
static_assert(offsetof(DownKeyHead, textLength) == 76);
static_assert(sizeof(DownAdHead) == 104);
static_assert(offsetof(DownAdHead, aux_1564) == 32);
static_assert(offsetof(DownAdHead, mp3cmp) == 72);
static_assert(offsetof(DownAdHead, file_present) == 92);
static_assert(offsetof(DownAdHead, aux_1632) == 100);
static_assert(sizeof(DownDictHead) == 12);
static_assert(sizeof(DownDictEntryHead) == 8);

// Capacities of the in-memory tables.
constexpr int kMaxKeyPhraseRecords = 40960;
constexpr int kMaxAdCatalogueRecords = 40960;
constexpr int kMaxDictEntries = 64;
constexpr int kMaxDownDictEntries = 512;
