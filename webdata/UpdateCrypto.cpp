/*
 * Provides hex conversion, Ed25519 signature checks and file SHA-256 digests on top of OpenSSL's
 * EVP interface. The OpenSSL objects and the open file are held in unique_ptr with the custom
 * deleters below, so each early return frees them. Verification checks sizes before building a
 * key, and the digest streams the file in fixed blocks.
 */
#include "webdata/UpdateCrypto.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

#include "platform/base/Path.h"

namespace {

// Maps one hex digit of either case to 0..15, and gives -1 for anything else so DecodeHex can
// reject the whole text.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct FileClose {
  void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

bool DecodeHex(const std::string& hex, std::vector<BYTE>& out) {
  out.clear();
  // An odd length cannot pair into bytes, and the loop below reads hex[i + 1], which is in range
  // only for even sizes.
  if (hex.size() % 2 != 0) return false;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]), low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) {
      // Clears the partial output so that a failure never leaves some bytes decoded.
      out.clear();
      return false;
    }
    // For example, "a3" gives 10 * 16 + 3 = 163.
    out.push_back(static_cast<BYTE>(high * 16 + low));
  }
  return true;
}

std::string EncodeHex(const BYTE* data, std::size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // The high nibble comes first, so byte 0xA3 becomes "a3", always in lower case.
    text.push_back(kDigits[data[i] >> 4]);
    text.push_back(kDigits[data[i] & 15]);
  }
  return text;
}

bool VerifyEd25519(const std::vector<BYTE>& publicKey, const std::string& message,
                   const std::vector<BYTE>& signature) {
  // Raw Ed25519 keys are 32 bytes and signatures 64 bytes, so OpenSSL is never handed other
  // lengths.
  if (publicKey.size() != kEd25519KeyBytes || signature.size() != kEd25519SignatureBytes) return false;
  std::unique_ptr<EVP_PKEY, KeyFree> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
  std::unique_ptr<EVP_MD_CTX, MdContextFree> context(EVP_MD_CTX_new());
  if (!key || !context) return false;
  // Ed25519 takes no separate digest, hence the null digest type, and the one-shot
  // EVP_DigestVerify below checks the message whole.
  if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  // Only a return of 1 counts: 0 (no match) and negative values (errors) both give false.
  return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::string Sha256HexOfFile(const std::string& path) {
  std::unique_ptr<FILE, FileClose> file(PlatformFopen(path.c_str(), "rb"));
  std::unique_ptr<EVP_MD_CTX, MdContextFree> context(EVP_MD_CTX_new());
  // An empty result stands for any failure to open the file or start the digest.
  if (!file || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return {};
  unsigned char block[65536];
  std::size_t n;
  // Reads in 64 KiB blocks, so a large archive never has to fit in memory.
  while ((n = std::fread(block, 1, sizeof block, file.get())) > 0) {
    if (EVP_DigestUpdate(context.get(), block, n) != 1) return {};
  }
  // A zero from fread means either end of file or a read error; ferror separates the two, so a
  // failed read yields no digest of partial content.
  if (std::ferror(file.get())) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The length check keeps the result at exactly 64 hex digits.
  if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1 || length != kSha256Bytes) return {};
  return EncodeHex(digest, length);
}
