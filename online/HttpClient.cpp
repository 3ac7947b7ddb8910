/*
 * Wraps the platform's internet session for the catalogue requests. Text requests go through
 * FetchLines, which reads the reply line by line and joins the lines with a separator. It gives up
 * on cancellation, on a reply over kMaxTextReply or on a transfer error, and converts UTF-8 to the
 * program's code page. GetBinary reads the body in 4096-byte blocks into a malloc buffer that the
 * caller frees. Both check the cancel flag m_pCancel between reads.
 */
#include "online/HttpClient.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/PrivateNotify.h"
#include "platform/base/CodePage.h"
#include "platform/base/Trace.h"
#include "platform/inet/Inet.h"
#include "program/Globals.h"
#include "program/MakerLinks.h"
#include "program/Notify.h"

namespace {

const char kAgent[] = "Orvane";
const char kAcceptLines[] =
    "Accept: application/json, text/javascript, */*; q=0.01\r\n"
    "Accept-Language: zh-CN,zh;q=0.8\r\n";
const char kUserAgentLine[] =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1;Chrome/27.0.1453.110; Trident/5.0)\r\n";
// Each text request reloads from the server and is not written to the cache.
constexpr DWORD kTextFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_TRANSFER_BINARY;
constexpr UINT kBlock = 4096;

}  // namespace

std::string CHttpClient::FetchLines(const char* url, DWORD flags, const std::string& headers,
                                    const char* separator) {
  CInternetSession session(kAgent, 0, INTERNET_OPEN_TYPE_PRECONFIG);
  session.SetCancelFlag(m_pCancel);
  std::string text;
  try {
    std::unique_ptr<CHttpFile> file(session.OpenURL(url, 1, flags, headers.c_str()));
    if (!file) {
      ORV_TRACE_WARN("http", "%s not opened", url);
      return {};
    }
    std::string line;
    while (file->ReadString(line)) {
      if (Cancelled()) return {};
      text += line;
      text += separator;
      // The limit counts the separators too, and is checked after each line is appended.
      if (text.size() > kMaxTextReply) {
        ORV_TRACE_WARN("http", "%s: reply longer than %zu bytes", url, static_cast<size_t>(kMaxTextReply));
        return {};
      }
    }
    // A reply cut short is no reply.
    if (file->GetTransferError()) {
      ORV_TRACE_WARN("http", "%s: reply cut short", url);
      return {};
    }
    file->Close();
  } catch (const CInternetException& e) {
    ORV_TRACE_WARN("http", "%s failed: error %lu", url, static_cast<unsigned long>(e.m_dwError));
    return {};
  }
  // The catalogue server answers in UTF-8; a local test server already in the program's code page.
  if (!g_bLocalTestMode) text = Utf8ToAnsi(text.data(), static_cast<int>(text.size()));
  return text;
}

std::string CHttpClient::GetText(const char* url) {
  // Each line, the last included, is followed by CRLF; GetTextJoined runs the lines together.
  return FetchLines(url, kTextFlags, std::string(kAcceptLines) + kUserAgentLine, "\r\n");
}

std::string CHttpClient::GetTextJoined(const char* url) {
  return FetchLines(url, kTextFlags, std::string(kAcceptLines) + kUserAgentLine, "");
}

std::string CHttpClient::GetWithReferer(const char* url, int mode) {
  // Modes of 0 and below send nothing; 1 and 2 pick their referer site, and any higher mode picks
  // the third.
  if (mode <= 0) return {};
  const char* referer = mode == 1 ? g_szRefererSite1 : mode == 2 ? g_szRefererSite2 : g_szRefererSite3;
  const std::string headers = std::string(kAcceptLines) + "Referer: " + referer + "\r\n" + kUserAgentLine;
  return FetchLines(url, INTERNET_FLAG_TRANSFER_ASCII, headers, "\r\n");
}

int CHttpClient::GetBinary(const char* url, BYTE*& data, int& size) {
  CInternetSession session(kAgent, 0, INTERNET_OPEN_TYPE_PRECONFIG);
  session.SetCancelFlag(m_pCancel);
  std::unique_ptr<CHttpFile> file;
  try {
    file.reset(session.OpenURL(url, 1, INTERNET_FLAG_TRANSFER_ASCII));
  } catch (const CInternetException& e) {
    ORV_TRACE_WARN("http", "%s failed: error %lu", url, static_cast<unsigned long>(e.m_dwError));
  }
  // -2 means nothing was opened. Otherwise -1 stays for a whole body, 12 means no memory or a body
  // over kMaxBinaryReply, and -2 means a cancelled, broken or failed transfer.
  if (!file) return -2;
  int result = -1;
  size = 0;
  BYTE* buffer = nullptr;
  BYTE block[kBlock];
  auto fail = [&](int code) {
    std::free(buffer);
    buffer = nullptr;
    size = 0;
    result = code;
  };
  try {
    UINT got = file->Read(block, kBlock);
    // At least one byte is allocated, so an empty whole body still hands out a non-null buffer
    // with size 0.
    buffer = static_cast<BYTE*>(std::malloc(got ? got : 1));
    if (!buffer) {
      fail(12);
    } else {
      std::memcpy(buffer, block, got);
      size = static_cast<int>(got);
    }
    while (buffer && got > 0) {
      if (Cancelled()) {
        fail(-2);
        break;
      }
      got = file->Read(block, kBlock);
      // Summed as long long so the check cannot overflow int before comparing.
      if (static_cast<long long>(size) + got > kMaxBinaryReply) {
        fail(12);
        break;
      }
      // A final read of 0 bytes still grows the buffer by one byte, so realloc is never asked for
      // size 0.
      auto* grown = static_cast<BYTE*>(std::realloc(buffer, static_cast<std::size_t>(size) + got + (got ? 0 : 1)));
      if (!grown) {
        fail(12);
        break;
      }
      buffer = grown;
      std::memcpy(buffer + size, block, got);
      size += static_cast<int>(got);
      // Progress goes out after every block but the first, with the total bytes so far.
      if (m_hProgressWnd) SendPrivateNotify(m_hProgressWnd, PN_DOWNLOAD_PROGRESS, size);
    }
    // A body that broke off is not handed out as if it were whole.
    if (buffer && file->GetTransferError()) fail(-2);
  } catch (const CInternetException&) {
    fail(-2);
  }
  file->Close();
  if (result != -1) ORV_TRACE_WARN("http", "%s: no whole reply (%d)", url, result);
  // On any failure, data is null and size is 0.
  data = buffer;
  return result;
}

std::string CHttpClient::Utf8ToAnsi(const char* bytes, int count) {
  if (!bytes || count <= 0) return {};
  return Utf8ToGb(std::string_view(bytes, static_cast<std::size_t>(count)));
}
