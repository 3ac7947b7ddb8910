/*
 * Performs whole-file HTTP transfers with MFC's WinInet classes: a download to a file with notices
 * to the main window, an existence check, a PUT upload and a DELETE. Each call splits the URL into
 * a Target, opens a fresh Request with its own session, connection and request file, sends it and
 * judges the HTTP status. m_pCancel is handed to every session, so a set flag breaks off whichever
 * transfer is running. Failures come back as 0: WinInet exceptions are caught and traced rather
 * than passed on, except in SendFileBody, which rethrows to PutFile.
 */
#include "online/HttpTransfer.h"

#include <cstdio>
#include <memory>
#include <string>

#include "common/PrivateNotify.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"
#include "platform/inet/Inet.h"
#include "program/Globals.h"
#include "program/Notify.h"

namespace {

// Size of each chunk read from the server or from a local file; each loop keeps one such buffer on
// the stack.
constexpr UINT kBlock = 1024;

// Server, object path and port taken from the URL; flags start with INTERNET_FLAG_EXISTING_CONNECT
// and gain INTERNET_FLAG_SECURE only for an https URL.
struct Target {
  std::string server, object;
  INTERNET_PORT port = 0;
  DWORD flags = INTERNET_FLAG_EXISTING_CONNECT;
};

// False for a null or unparsable URL; most callers return 0 for it, while DownloadToFile throws so
// that its outer catch traces the URL.
bool Split(const char* url, Target& t) {
  DWORD service = 0;
  if (!url || !AfxParseURL(url, service, t.server, t.object, t.port)) return false;
  if (service == AFX_INET_SERVICE_HTTPS) t.flags |= INTERNET_FLAG_SECURE;
  return true;
}

// Opens a request for the target on a session with the given connect time-out.
struct Request {
  // Declared before connection and file, so it is destroyed after them: the request file goes
  // first, then the connection, then the session they were opened on.
  CInternetSession session{nullptr, 1};
  std::unique_ptr<CHttpConnection> connection;
  std::unique_ptr<CHttpFile> file;

  Request(DWORD timeoutMs, const Target& t, int verb, const std::atomic<bool>* cancel) {
    session.SetCancelFlag(cancel);
    session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, timeoutMs);
    session.SetOption(INTERNET_OPTION_CONNECT_RETRIES, 1);
    connection.reset(session.GetHttpConnection(t.server.c_str(), t.flags, t.port));
    file.reset(connection->OpenRequest(verb, t.object.c_str(), nullptr, 1, nullptr, nullptr, t.flags));
  }
};

// Gives 0 when the status cannot be queried, and 0 never equals 200 or 201, so such a reply counts
// as a failure in every caller.
DWORD Status(CHttpFile& file) {
  DWORD status = 0;
  file.QueryInfoStatusCode(status);
  return status;
}

void Result(LPARAM code) { SendPrivateNotify(g_hMainWnd, PN_UPDATE_RESULT, code); }

}  // namespace

// Result codes sent to the main window: 1 send failed, 2 status not 200, 3 file not opened, 4 no
// Content-Length, 5 size mismatch, 6 complete. A bad URL or a WinInet exception sends no result
// and returns 0.
int CHttpTransfer::DownloadToFile(const char* url, const char* path) {
  FILE* out = nullptr;
  int result = 0;
  try {
    Target t;
    if (!Split(url, t)) throw CInternetException(ERROR_INTERNET_INVALID_URL);
    // Downloads and deletes connect with a 2 s time-out; the existence check and the upload allow
    // 5 s.
    Request req(2000, t, CHttpConnection::HTTP_VERB_GET, m_pCancel);
    try {
      req.file->SendRequest();
    } catch (const CInternetException&) {
      Result(1);
      return 0;
    }
    if (Status(*req.file) != HTTP_STATUS_OK) {
      Result(2);
      return 0;
    }
    out = PlatformFopen(path, "wb");
    if (!out) {
      Result(3);
      return 0;
    }
    DWORD length = 0;
    if (!req.file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, length)) {
      Result(4);
      std::fclose(out);
      return 0;
    }
    SendPrivateNotify(g_hMainWnd, PN_UPDATE_LENGTH, static_cast<LPARAM>(length));
    unsigned long long total = 0;
    char block[kBlock];
    // Read returns 0 at the end of the body. total counts only the bytes fwrite accepted, so a
    // short write leaves it below the length. Example: length 3000 arrives as 1024, 1024 and 952
    // bytes, and progress reports 1024, 2048 and 3000 before Result(6).
    while (UINT n = req.file->Read(block, kBlock)) {
      total += std::fwrite(block, 1, n, out);
      SendPrivateNotify(g_hMainWnd, PN_UPDATE_PROGRESS, static_cast<LPARAM>(total));
    }
    if (std::fflush(out) != 0) total = 0;  // a file that could not be written is not whole
    if (total == length) {
      Result(6);
      result = 1;
    } else {
      Result(5);
    }
  } catch (const CInternetException& e) {
    ORV_TRACE_WARN("http", "%s failed: error %lu", url, static_cast<unsigned long>(e.m_dwError));
    result = 0;
  }
  // Reached both after the size check and after a WinInet exception from the loop, so the file is
  // closed on both paths.
  if (out) std::fclose(out);
  return result;
}

// 201 as well as 200 counts as present; an exception of any type, including one from SendRequest,
// gives 0.
int CHttpTransfer::UrlExists(const char* url) {
  try {
    Target t;
    if (!Split(url, t)) return 0;
    Request req(5000, t, CHttpConnection::HTTP_VERB_GET, m_pCancel);
    req.file->SendRequest();
    const DWORD status = Status(*req.file);
    return status == HTTP_STATUS_CREATED || status == HTTP_STATUS_OK ? 1 : 0;
  } catch (...) {
    ORV_TRACE_WARN("http", "%s failed", url);
    return 0;
  }
}

int CHttpTransfer::PutFile(const char* url, const char* path) {
  try {
    Target t;
    if (!Split(url, t)) return 0;
    Request req(5000, t, CHttpConnection::HTTP_VERB_PUT, m_pCancel);
    // The status is read only after the whole body was sent and the request ended; a body that
    // failed returns 0 without looking at it.
    if (!SendFileBody(req.file.get(), path)) return 0;
    const DWORD status = Status(*req.file);
    return status == HTTP_STATUS_CREATED || status == HTTP_STATUS_OK ? 1 : 0;
  } catch (...) {
    ORV_TRACE_WARN("http", "%s failed", url);
    return 0;
  }
}

int CHttpTransfer::DeleteUrl(const char* url) {
  try {
    Target t;
    if (!Split(url, t)) return 0;
    Request req(2000, t, CHttpConnection::HTTP_VERB_DELETE, m_pCancel);
    req.file->SendRequest();
    return Status(*req.file) == HTTP_STATUS_OK ? 1 : 0;
  } catch (...) {
    ORV_TRACE_WARN("http", "%s failed", url);
    return 0;
  }
}

// Returns 1 only when the bytes sent equal the length measured at the start and EndRequest
// succeeds. The input file is closed on every path, including the exception path, which rethrows
// to the caller.
int CHttpTransfer::SendFileBody(CHttpFile* request, const char* path) {
  if (!request) return 0;
  FILE* in = PlatformFopen(path, "rb");
  if (!in) return 0;
  int result = 0;
  std::fseek(in, 0, SEEK_END);
  const long length = std::ftell(in);
  std::fseek(in, 0, SEEK_SET);
  try {
    // SendRequestEx announces the measured length as the body size before any of it is written.
    if (length >= 0 && request->SendRequestEx(static_cast<DWORD>(length), HSR_INITIATE, 1)) {
      long count = 0;
      char block[kBlock];
      std::size_t n;
      while ((n = std::fread(block, 1, kBlock, in)) >= 1) {
        request->Write(block, static_cast<UINT>(n));
        count += static_cast<long>(n);
      }
      if (count == length) result = request->EndRequest() ? 1 : 0;
    }
  } catch (...) {
    std::fclose(in);
    throw;
  }
  std::fclose(in);
  return result;
}
