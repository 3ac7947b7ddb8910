// An operator key made for one test, and announcements signed with it as the signing tool does.
#pragma once

#include <string>

typedef struct evp_pkey_st EVP_PKEY;

class TestSigningKey {
 public:
  TestSigningKey();
  ~TestSigningKey();
  TestSigningKey(const TestSigningKey&) = delete;
  TestSigningKey& operator=(const TestSigningKey&) = delete;

  std::string PublicHex() const;
  // Hex signature of the bytes.
  std::string Sign(const std::string& text) const;
  // {"announcement": values, "signature": ...}; without the signature when sign is false.
  std::string Document(const std::string& valuesJson, bool sign = true) const;

 private:
  EVP_PKEY* key_ = nullptr;
};

// The text as a JSON string literal.
std::string JsonQuoted(const std::string& text);
// The values of an announcement as JSON text; empty texts are left out.
std::string AnnouncementValues(int version, int mode, const std::string& archiveUrl, const std::string& sha256,
                               const std::string& pictureId = "", const std::string& dataBase = "",
                               const std::string& clipBase = "");
