// The update announcement: the input as a whole document, and as the values of a document signed
// with a key made once, so that the reading of verified values is reached too.
#include <json/json.h>
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "webdata/UpdateAnnouncement.h"
#include "webdata/UpdateCrypto.h"

namespace {

struct Signer {
  EVP_PKEY* key = nullptr;
  std::string publicHex;
  Signer() {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(context);
    EVP_PKEY_keygen(context, &key);
    EVP_PKEY_CTX_free(context);
    unsigned char raw[kEd25519KeyBytes];
    std::size_t length = sizeof raw;
    EVP_PKEY_get_raw_public_key(key, raw, &length);
    publicHex = EncodeHex(raw, length);
  }
  std::string Sign(const std::string& text) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char signature[kEd25519SignatureBytes];
    std::size_t length = sizeof signature;
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
    EVP_DigestSign(context, signature, &length, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    EVP_MD_CTX_free(context);
    return EncodeHex(signature, length);
  }
};

void Read(const std::string& document, const std::string& key) {
  ReadAnnouncement(reinterpret_cast<const BYTE*>(document.data()), document.size(), key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Signer signer;
  const std::string input(reinterpret_cast<const char*>(data), size);
  Read(input, signer.publicHex);
  Read(input, "");
  Json::Value doc(Json::objectValue);
  doc["announcement"] = input;
  doc["signature"] = signer.Sign(input);
  Read(Json::writeString(Json::StreamWriterBuilder(), doc), signer.publicHex);
  return 0;
}
