/*
 * Makes Ed25519 signing keys with OpenSSL for tests and builds announcement documents.
 * AnnouncementValues writes the values as compact JSON text. Document places that text, as a
 * string, under "announcement" and the hex signature of those exact bytes under "signature". The
 * signature covers the inner text exactly as written, so any change to it after signing breaks
 * verification.
 */
#include "tests/shell_online/AnnouncementSigner.h"

#include <json/json.h>
#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "webdata/UpdateCrypto.h"

namespace {

std::string Write(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  // An empty indentation makes the writer emit compact JSON with no line breaks or indents.
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

}  // namespace

TestSigningKey::TestSigningKey() {
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  // If the context or the keygen set-up fails, key_ stays null, and PublicHex and Sign then return
  // empty strings.
  if (context && EVP_PKEY_keygen_init(context) == 1) EVP_PKEY_keygen(context, &key_);
  EVP_PKEY_CTX_free(context);
}

TestSigningKey::~TestSigningKey() { EVP_PKEY_free(key_); }

std::string TestSigningKey::PublicHex() const {
  unsigned char raw[kEd25519KeyBytes];
  std::size_t length = sizeof raw;
  // length goes in as the buffer size and comes back as the number of bytes written.
  if (!key_ || EVP_PKEY_get_raw_public_key(key_, raw, &length) != 1) return {};
  return EncodeHex(raw, length);
}

std::string TestSigningKey::Sign(const std::string& text) const {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char signature[kEd25519SignatureBytes];
  std::size_t length = sizeof signature;
  // Ed25519 signs in one pass, so no digest is named and the whole text goes to EVP_DigestSign at
  // once.
  if (!key_ || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_) != 1 ||
      EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(text.data()),
                     text.size()) != 1) {
    return {};
  }
  return EncodeHex(signature, length);
}

std::string TestSigningKey::Document(const std::string& valuesJson, bool sign) const {
  Json::Value doc(Json::objectValue);
  // The values are stored as a JSON string rather than an object, so the reader gets the same
  // bytes that were signed.
  doc["announcement"] = valuesJson;
  if (sign) doc["signature"] = Sign(valuesJson);
  return Write(doc);
}

std::string JsonQuoted(const std::string& text) { return Write(Json::Value(text)); }

std::string AnnouncementValues(int version, int mode, const std::string& archiveUrl, const std::string& sha256,
                               const std::string& pictureId, const std::string& dataBase,
                               const std::string& clipBase) {
  Json::Value values(Json::objectValue);
  values["latestVersion"] = version;
  values["updateMode"] = mode;
  const std::pair<const char*, const std::string*> texts[] = {{"archiveUrl", &archiveUrl},
                                                              {"archiveSha256", &sha256},
                                                              {"pictureId", &pictureId},
                                                              {"dataBaseUrl", &dataBase},
                                                              {"clipBaseUrl", &clipBase}};
  for (const auto& t : texts) {
    // Empty texts are left out, so the reader finds those members missing.
    if (!t.second->empty()) values[t.first] = *t.second;
  }
  return Write(values);
}
