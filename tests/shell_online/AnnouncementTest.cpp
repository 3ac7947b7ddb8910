// The update announcement: only a document signed with the operator's key keeps its update and
// its server bases; addresses must be http or https, digests whole, picture ids plain.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/shell_online/AnnouncementSigner.h"
#include "webdata/UpdateAnnouncement.h"
#include "webdata/WebNames.h"

namespace {

// 64 hex digits, the length of a SHA-256 digest written in hex.
const std::string kDigest(64, 'a');
const std::string kArchive = "http://127.0.0.1:8080/mp3web/update/softup.rar";

// Reads the document's bytes using the public key given in hex; an empty optional means the bytes
// are not an announcement at all.
std::optional<UpdateAnnouncement> Read(const std::string& document, const std::string& key) {
  return ReadAnnouncement(reinterpret_cast<const BYTE*>(document.data()), document.size(), key);
}

class AnnouncementTest : public ::testing::Test {
 protected:
  TestSigningKey operatorKey, otherKey;
  // Version 9, update mode 3, the sample archive and digest, a plain picture id and two web bases,
  // shared by the verified and the unverified cases.
  const std::string values = AnnouncementValues(9, 3, kArchive, kDigest, "shop01", "https://data.example/json/",
                                                "http://clips.example/mp3key/");
};

TEST_F(AnnouncementTest, SignedWithTheOperatorsKeyEverythingIsTaken) {
  const auto a = Read(operatorKey.Document(values), operatorKey.PublicHex());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->trust, AnnouncementTrust::kVerified);
  EXPECT_EQ(a->latestVersion, 9);
  EXPECT_EQ(a->updateMode, 3);
  EXPECT_EQ(a->archiveUrl, kArchive);
  EXPECT_EQ(a->archiveSha256, kDigest);
  EXPECT_EQ(a->pictureId, "shop01");
  EXPECT_EQ(a->dataBaseUrl, "https://data.example/json/");
  EXPECT_EQ(a->clipBaseUrl, "http://clips.example/mp3key/");
}

// Whatever cannot be verified offers no update and moves no server base; only the picture id,
// which names nothing but a picture, is kept.
TEST_F(AnnouncementTest, WhatCannotBeVerifiedOffersNothing) {
  std::string changed = operatorKey.Document(values);
  // Swapping shop01 for shop02 alters the signed inner text, so the signature no longer matches,
  // yet the new picture id is still read.
  changed.replace(changed.find("shop01"), 6, "shop02");
  const struct {
    const char* what;
    std::string document;
    std::string key;
    AnnouncementTrust trust;
    const char* picture;
  } cases[] = {
      {"wrong key", otherKey.Document(values), operatorKey.PublicHex(), AnnouncementTrust::kBadSignature, "shop01"},
      {"changed after signing", changed, operatorKey.PublicHex(), AnnouncementTrust::kBadSignature, "shop02"},
      {"unsigned", operatorKey.Document(values, false), operatorKey.PublicHex(), AnnouncementTrust::kUnsigned,
       "shop01"},
      {"no key", operatorKey.Document(values), "", AnnouncementTrust::kNoKey, "shop01"},
      {"key not hex", operatorKey.Document(values), std::string(64, 'x'), AnnouncementTrust::kNoKey, "shop01"},
      {"key too short", operatorKey.Document(values), operatorKey.PublicHex().substr(2), AnnouncementTrust::kNoKey,
       "shop01"},
      {"signature not hex",
       R"({"announcement": )" + JsonQuoted(values) + R"(, "signature": "zz"})", operatorKey.PublicHex(),
       AnnouncementTrust::kBadSignature, "shop01"},
  };
  // A key that is missing, not hex, or two digits (one byte) short gives kNoKey, while a wrong or
  // non-hex signature gives kBadSignature.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto a = Read(c.document, c.key);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->trust, c.trust);
    EXPECT_EQ(a->latestVersion, 0);
    EXPECT_EQ(a->updateMode, 0);
    EXPECT_EQ(a->archiveUrl, "");
    EXPECT_EQ(a->archiveSha256, "");
    EXPECT_EQ(a->dataBaseUrl, "");
    EXPECT_EQ(a->clipBaseUrl, "");
    EXPECT_EQ(a->unverifiedVersion, 9) << "named only to say why nothing is offered";
    EXPECT_EQ(a->pictureId, c.picture);
  }
}

TEST_F(AnnouncementTest, AnUpdateNeedsAWebAddressAndAWholeDigest) {
  const struct {
    std::string archive, digest;
    int version;
  } refused[] = {
      {"ftp://127.0.0.1/softup.rar", kDigest, 9},
      {"file:///tmp/softup.rar", kDigest, 9},
      {"/mp3web/update/softup.rar", kDigest, 9},
      {"http://127.0.0.1/soft up.rar", kDigest, 9},
      {"", kDigest, 9},
      {kArchive, kDigest.substr(1), 9},
      {kArchive, std::string(64, 'g'), 9},
      {kArchive, "", 9},
      {kArchive, kDigest, 0},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.archive + " " + r.digest);
    // Each refused pair is signed and verifies, yet the update is dropped. The reasons are a
    // non-web scheme, a relative path, a space in the address, a digest that is one digit short or
    // not hex, or version 0.
    const auto a = Read(operatorKey.Document(AnnouncementValues(r.version, 3, r.archive, r.digest)),
                        operatorKey.PublicHex());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->trust, AnnouncementTrust::kVerified);
    EXPECT_EQ(a->latestVersion, 0);
    EXPECT_EQ(a->updateMode, 0) << "a forced update that cannot be fetched must not stop encoding";
    EXPECT_EQ(a->archiveUrl, "");
  }
  // Upper case in the scheme or the digest does not count against the update; the digest comes
  // back in lower case, 64 'F' as 64 'f'.
  const auto upper = Read(operatorKey.Document(AnnouncementValues(9, 0, "HTTPS://Example.com/a.zip",
                                                                  std::string(64, 'F'))),
                          operatorKey.PublicHex());
  ASSERT_TRUE(upper);
  EXPECT_EQ(upper->latestVersion, 9);
  EXPECT_EQ(upper->archiveSha256, std::string(64, 'f'));
}

TEST_F(AnnouncementTest, BasesMustBeWebAddressesAndPictureIdsPlain) {
  // Inside a verified document, the bad picture id and the two non-web bases are each dropped on
  // their own, while the update stays.
  const auto a = Read(operatorKey.Document(AnnouncementValues(9, 0, kArchive, kDigest, "../../etc/passwd",
                                                              "file:///etc/", "javascript:alert(1)")),
                      operatorKey.PublicHex());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->latestVersion, 9);
  EXPECT_EQ(a->pictureId, "");
  EXPECT_EQ(a->dataBaseUrl, "");
  EXPECT_EQ(a->clipBaseUrl, "");

  // Picture ids of letters, digits, underscore and hyphen up to 15 characters pass; 16 characters,
  // dots, slashes, spaces, non-ASCII and percent signs are refused.
  for (const char* id : {"a", "shop_01-B", "123456789012345"}) EXPECT_TRUE(IsPictureId(id)) << id;
  for (const char* id : {"", "1234567890123456", "a.b", "a/b", "a b", "图片", "a%2f"}) {
    EXPECT_FALSE(IsPictureId(id)) << id;
  }
  // _-.~ pass unchanged; space, slash and percent become %20, %2F and %25, and each byte of the
  // UTF-8 é is escaped on its own.
  EXPECT_EQ(EscapeUrlPart("a b/c%\xC3\xA9_-.~"), "a%20b%2Fc%25%C3%A9_-.~");
  // WebOrigin keeps the scheme, host and port up to the first slash or query, and gives an empty
  // string for a non-web scheme.
  EXPECT_EQ(WebOrigin("http://127.0.0.1:8080/mp3web/testjson/"), "http://127.0.0.1:8080");
  EXPECT_EQ(WebOrigin("https://host?x=1"), "https://host");
  EXPECT_EQ(WebOrigin("ftp://host/"), "");
}

TEST_F(AnnouncementTest, DocumentsThatAreNoAnnouncement) {
  // No object at all, a missing or non-string announcement, inner text that is not an object, or a
  // repeated member each make the document no announcement.
  const std::string documents[] = {
      "",
      "<!DOCTYPE html><html>404.0</html>",
      "[1,2]",
      R"({"signature": "00"})",
      R"({"announcement": 9})",
      R"({"announcement": "not json"})",
      R"({"announcement": "[9]"})",
      R"({"announcement": "{}", "announcement": "{}"})",
  };
  for (const auto& d : documents) EXPECT_FALSE(Read(d, operatorKey.PublicHex())) << d;
  // A null buffer is refused even with a non-zero length.
  EXPECT_FALSE(ReadAnnouncement(nullptr, 10, operatorKey.PublicHex()));
}

}  // namespace
