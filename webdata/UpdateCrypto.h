// The checks that make a downloaded update trustworthy: the operator's Ed25519 signature over
// an announcement and the SHA-256 digest of the archive it announces (both over OpenSSL).
#pragma once

#include <string>
#include <vector>

#include "platform/base/Types.h"

constexpr std::size_t kEd25519KeyBytes = 32;
constexpr std::size_t kEd25519SignatureBytes = 64;
constexpr std::size_t kSha256Bytes = 32;

// Hexadecimal text (either case, even length, nothing else) into bytes; false otherwise.
bool DecodeHex(const std::string& hex, std::vector<BYTE>& out);
std::string EncodeHex(const BYTE* data, std::size_t size);

// True only when the signature is the key's signature of exactly these bytes.
bool VerifyEd25519(const std::vector<BYTE>& publicKey, const std::string& message,
                   const std::vector<BYTE>& signature);

// Lower-case hexadecimal SHA-256 of the file (program path); empty when it cannot be read.
std::string Sha256HexOfFile(const std::string& path);
