/*
 * Fetch gets one reply over HTTP into a buffer from the client, copies it into reply_ and frees
 * that buffer; FromBytes wraps bytes at hand. Judge sorts a reply by its length and marks, and
 * Store writes it whole to a path.
 */
#include "production/model/ClipDownload.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "online/HttpClient.h"
#include "online/KeyDataFiles.h"

ClipDownload ClipDownload::Fetch(const std::string& address, const std::atomic<bool>* cancel) {
  ClipDownload download;
  if (address.empty()) return download;
  CHttpClient client;
  client.m_pCancel = cancel;
  BYTE* data = nullptr;
  int size = 0;
  client.GetBinary(address.c_str(), data, size);
  // A null or empty result leaves reply_ empty, so Present is false and Judge gives kNoReply.
  if (data != nullptr && size > 0) download.reply_.assign(data, data + size);
  std::free(data);
  return download;
}

ClipDownload ClipDownload::FromBytes(std::vector<std::uint8_t> bytes) {
  ClipDownload download;
  download.reply_ = std::move(bytes);
  return download;
}

bool ClipDownload::Holds(const char* mark) const {
  const auto* text = reinterpret_cast<const char*>(reply_.data());
  // The search stops at the first zero byte or the reply's end, whichever comes first.
  const std::string_view head(text, strnlen(text, reply_.size()));
  return head.find(mark) != std::string_view::npos;
}

ClipReplyVerdict ClipDownload::Judge(int minimum, bool tellNotOnServer) const {
  if (!Present()) return ClipReplyVerdict::kNoReply;
  // Example with minimum 1000: a 1200-byte reply holding "!DOCTYPE" is an error page; a 500-byte
  // reply naming "404.0" is not on the server only when tellNotOnServer is set, else too short.
  if (Size() >= minimum) return Holds("!DOCTYPE") ? ClipReplyVerdict::kErrorPage : ClipReplyVerdict::kAccepted;
  if (tellNotOnServer && Holds("404.0")) return ClipReplyVerdict::kNotOnServer;
  return ClipReplyVerdict::kTooShort;
}

bool ClipDownload::Store(const std::string& path) const {
  return !path.empty() && WriteWholeFile(path, reply_.data(), reply_.size());
}
