// Writes small zip archives for the tests, with control over the stored
// names, the host system, the attributes and the local extra field.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ZipItem {
  ZipItem(std::string itemName, std::string itemData, unsigned itemHost = 3, unsigned long attributes = 0)
      : name(std::move(itemName)), data(std::move(itemData)), host(itemHost), externalAttributes(attributes) {}

  std::string name;
  std::string data;
  unsigned host = 3;                      // 3 = Unix, 0 = MS-DOS
  unsigned long externalAttributes = 0;   // 0 = chosen from host and name
  std::vector<unsigned char> localExtra;  // e.g. an "UT" block
  std::string password;                   // empty = not encrypted
  unsigned dosDate = (44u << 9) | (3u << 5) | 15u;  // 2024-03-15
  unsigned dosTime = (10u << 11) | (30u << 5);      // 10:30:00
};

// Writes the archive; true on success.
bool WriteZip(const std::string& path, const std::vector<ZipItem>& items);
// Whole files as bytes (FileBytes.cpp).
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);
