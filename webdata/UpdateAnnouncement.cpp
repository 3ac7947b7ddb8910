/*
 * Reads an update announcement: an outer JSON object whose "announcement" member is a string
 * holding a second JSON object, and whose "signature" member is a hex Ed25519 signature over that
 * inner string. The inner object is parsed whatever the signature. Only a verified one lets the
 * version, archive address, digest and base addresses into the result; otherwise only the picture
 * id and an unverified version are kept. Numbers outside their range read as 0, and addresses that
 * fail IsWebAddress read as empty.
 */
#include "webdata/UpdateAnnouncement.h"

#include <json/json.h>

#include <cctype>
#include <memory>
#include <vector>

#include "platform/base/Trace.h"
#include "webdata/UpdateCrypto.h"
#include "webdata/WebNames.h"

namespace {

// Upper bounds for NumberMember: latestVersion 1000001 reads as 0.
constexpr int kHighestVersion = 1000000;
constexpr int kHighestMode = 100;

bool ParseObject(const char* begin, const char* end, Json::Value& root) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  // Duplicate keys fail the parse, so no member can appear twice with two values.
  builder["rejectDupKeys"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    // Any exception from the reader counts as a failed parse.
    return reader->parse(begin, end, &root, &errors) && root.isObject();
  } catch (const std::exception&) {
    return false;
  }
}

std::string TextMember(const Json::Value& object, const char* name) {
  const Json::Value& v = object[name];
  return v.isString() ? v.asString() : std::string();
}

int NumberMember(const Json::Value& object, const char* name, int highest) {
  const Json::Value& v = object[name];
  // Only JSON integers count; a string of digits or a fraction reads as 0.
  if (!v.isInt()) return 0;
  const int n = v.asInt();
  return n >= 0 && n <= highest ? n : 0;
}

bool IsSha256Hex(const std::string& text) {
  // Two hex digits for each digest byte, in either case.
  if (text.size() != 2 * kSha256Bytes) return false;
  for (unsigned char c : text) {
    if (!std::isxdigit(c)) return false;
  }
  return true;
}

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string WebAddressMember(const Json::Value& object, const char* name) {
  std::string url = TextMember(object, name);
  // An empty member is returned as it is; a non-empty one that is no web address is logged and
  // dropped.
  if (url.empty() || IsWebAddress(url)) return url;
  ORV_TRACE_WARN("announcement", "%s is no http or https address: ignored", name);
  return {};
}

AnnouncementTrust Check(const std::string& text, const Json::Value& outer, const std::string& publicKeyHex) {
  const Json::Value& signatureMember = outer["signature"];
  // A missing or empty signature gives kUnsigned before the key is looked at.
  if (!signatureMember.isString() || signatureMember.asString().empty()) return AnnouncementTrust::kUnsigned;
  std::vector<BYTE> key, signature;
  // The configured key must decode to exactly kEd25519KeyBytes bytes; otherwise the result is
  // kNoKey whatever the signature.
  if (!DecodeHex(publicKeyHex, key) || key.size() != kEd25519KeyBytes) return AnnouncementTrust::kNoKey;
  if (!DecodeHex(signatureMember.asString(), signature)) return AnnouncementTrust::kBadSignature;
  // The signature is checked over the inner string's bytes as received, not over a re-serialised
  // object.
  return VerifyEd25519(key, text, signature) ? AnnouncementTrust::kVerified : AnnouncementTrust::kBadSignature;
}

// The update of a verified announcement: a version with both an address to fetch and the digest
// that the fetched archive must have; otherwise there is no update to offer.
void TakeUpdate(const Json::Value& values, UpdateAnnouncement& out) {
  const int version = NumberMember(values, "latestVersion", kHighestVersion);
  const std::string url = WebAddressMember(values, "archiveUrl");
  const std::string digest = TextMember(values, "archiveSha256");
  // All three are needed: version 5 with a good address but a 63-digit digest takes nothing and
  // logs a warning.
  if (version <= 0 || url.empty() || !IsSha256Hex(digest)) {
    if (version > 0) ORV_TRACE_WARN("announcement", "version %d comes without an address or digest", version);
    return;
  }
  out.latestVersion = version;
  out.updateMode = NumberMember(values, "updateMode", kHighestMode);
  out.archiveUrl = url;
  // The digest is stored in lower case whatever case it arrived in.
  out.archiveSha256 = LowerCase(digest);
}

}  // namespace

std::optional<UpdateAnnouncement> ReadAnnouncement(const BYTE* data, std::size_t size,
                                                   const std::string& publicKeyHex) {
  // The text need not end in a NUL, since size bounds the parse.
  if (!data) return std::nullopt;
  const char* text = reinterpret_cast<const char*>(data);
  Json::Value outer, values;
  if (!ParseObject(text, text + size, outer) || !outer["announcement"].isString()) return std::nullopt;
  const std::string inner = outer["announcement"].asString();
  // Even a signed announcement gives nullopt when its inner string is no JSON object.
  if (!ParseObject(inner.data(), inner.data() + inner.size(), values)) return std::nullopt;

  UpdateAnnouncement out;
  out.trust = Check(inner, outer, publicKeyHex);
  const std::string picture = TextMember(values, "pictureId");
  // The picture id is kept at any trust level, once IsPictureId accepts it.
  if (IsPictureId(picture)) out.pictureId = picture;
  if (out.trust != AnnouncementTrust::kVerified) {
    // Unverified versions go only to unverifiedVersion and never to latestVersion.
    out.unverifiedVersion = NumberMember(values, "latestVersion", kHighestVersion);
    return out;
  }
  // announcedVersion is set even when TakeUpdate refuses the update for lack of an address or
  // digest.
  out.announcedVersion = NumberMember(values, "latestVersion", kHighestVersion);
  TakeUpdate(values, out);
  out.dataBaseUrl = WebAddressMember(values, "dataBaseUrl");
  out.clipBaseUrl = WebAddressMember(values, "clipBaseUrl");
  return out;
}
