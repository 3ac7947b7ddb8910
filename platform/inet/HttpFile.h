// The reply of one HTTP request, read as a stream of blocks or lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/inet/InetDefs.h"

class CurlTransfer;
struct TransferOptions;

class PLATFORM_API CHttpFile {
 public:
  // Longest line ReadString hands out; a longer one comes back in pieces.
  static constexpr std::size_t kMaxLine = 1 << 20;

  CHttpFile(std::string url, std::string verb, const TransferOptions& options, DWORD_PTR context);
  virtual ~CHttpFile();
  CHttpFile(const CHttpFile&) = delete;
  CHttpFile& operator=(const CHttpFile&) = delete;

  BOOL AddRequestHeaders(LPCSTR headers, DWORD flags = 0, int length = -1);
  // Sends the request and waits for the reply head; throws CInternetException on failure.
  BOOL SendRequest(LPCSTR headers = nullptr, DWORD headersLength = 0, LPVOID optional = nullptr,
                   DWORD optionalLength = 0);
  // Starts a request whose body follows through Write; it leaves with EndRequest.
  BOOL SendRequestEx(DWORD totalLength, DWORD flags = HSR_INITIATE, DWORD_PTR context = 1);
  BOOL SendRequestEx(LPINTERNET_BUFFERS buffersIn, LPINTERNET_BUFFERS buffersOut = nullptr,
                     DWORD flags = HSR_INITIATE, DWORD_PTR context = 1);
  void Write(const void* buffer, UINT count);
  BOOL EndRequest(DWORD flags = 0, LPINTERNET_BUFFERS buffersOut = nullptr, DWORD_PTR context = 1);

  BOOL QueryInfoStatusCode(DWORD& status) const;
  BOOL QueryInfo(DWORD level, DWORD& value) const;
  BOOL QueryInfo(DWORD level, std::string& value) const;

  // Fills the buffer unless the body ends first; 0 at its end. A time-out throws CInternetException.
  UINT Read(void* buffer, UINT count);
  // One line without its line end; FALSE at the end of the body.
  BOOL ReadString(std::string& line);
  // Non-zero when the body ended because the connection broke off.
  DWORD GetTransferError() const;

  void Close();
  const std::string& GetFileURL() const { return m_url; }
  DWORD_PTR GetContext() const { return m_context; }

 private:
  void Open();
  int NextByte();

  std::string m_url;
  std::string m_verb;
  std::unique_ptr<CurlTransfer> m_transfer;
  std::string m_extraHeaders;
  std::vector<char> m_pendingBody;
  DWORD m_expectedBody = 0;
  bool m_sent = false;
  bool m_streaming = false;  // between SendRequestEx and EndRequest
  DWORD_PTR m_context;
  std::vector<char> m_lineBuffer;
  std::size_t m_linePos = 0;
};
