// The announcement the catalogue server publishes beside its catalogue ("announce.json"): the
// latest version with its update mode, archive address and the archive's SHA-256, a picture id
// and replacement server bases. The document is
//   {"announcement": "<JSON text of the values>", "signature": "<Ed25519 signature, hex>"}
// and the signature covers the bytes of the inner text exactly as they stand.
#pragma once

#include <optional>
#include <string>

#include "platform/base/Types.h"

enum class AnnouncementTrust {
  kVerified,      // signed with the operator's key
  kNoKey,         // the program holds no usable key, so nothing can be verified
  kUnsigned,      // the document carries no signature
  kBadSignature,  // signed, but not by the key the program holds (or changed since)
};

struct UpdateAnnouncement {
  AnnouncementTrust trust = AnnouncementTrust::kUnsigned;
  // The update; version 0 when the announcement offers none that can be trusted and fetched.
  int latestVersion = 0;
  int updateMode = 0;  // 3: forced
  std::string archiveUrl;
  std::string archiveSha256;  // lower-case hex
  std::string pictureId;      // empty when none or not a valid id
  // Replacement server bases; empty when none is announced or the announcement is not verified.
  std::string dataBaseUrl;
  std::string clipBaseUrl;
  // The version a verified announcement names, with or without an update to fetch: announcements
  // older than the newest one taken are replays and move nothing.
  int announcedVersion = 0;
  // The version an unverified document names, only for telling the user why nothing is offered.
  int unverifiedVersion = 0;
};

// Reads the document against the operator's public key (64 hex digits; empty when the program has
// none). Only a verified announcement keeps its update and bases; every announcement keeps a valid
// picture id. Nothing when the document is not an announcement.
std::optional<UpdateAnnouncement> ReadAnnouncement(const BYTE* data, std::size_t size,
                                                   const std::string& publicKeyHex);
