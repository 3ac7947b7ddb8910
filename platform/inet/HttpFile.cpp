#include "platform/inet/HttpFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/inet/CurlTransfer.h"
#include "platform/inet/InternetException.h"

namespace {
// A body handed over in pieces is kept until EndRequest; it never grows past this.
constexpr DWORD kMaxRequestBody = 256u << 20;
}  // namespace

CHttpFile::CHttpFile(std::string url, std::string verb, const TransferOptions& options, DWORD_PTR context)
    : m_url(url), m_verb(verb), m_transfer(std::make_unique<CurlTransfer>(url, verb, options)),
      m_context(context) {}

CHttpFile::~CHttpFile() = default;

BOOL CHttpFile::AddRequestHeaders(LPCSTR headers, DWORD, int length) {
  if (!headers) return FALSE;
  m_extraHeaders.append(headers, length < 0 ? std::strlen(headers) : static_cast<std::size_t>(length));
  m_extraHeaders += "\r\n";
  return TRUE;
}

void CHttpFile::Open() {
  if (!m_transfer) throw CInternetException(ERROR_INTERNET_INCORRECT_HANDLE_STATE, m_context);
  m_transfer->AddHeaders(m_extraHeaders);
  m_transfer->SetBody(std::move(m_pendingBody));
  m_pendingBody.clear();
  const DWORD error = m_transfer->Start();
  m_sent = true;
  if (error) throw CInternetException(error, m_context);
}

BOOL CHttpFile::SendRequest(LPCSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength) {
  if (headers) AddRequestHeaders(headers, 0, headersLength ? static_cast<int>(headersLength) : -1);
  if (optional && optionalLength) {
    const auto* bytes = static_cast<const char*>(optional);
    m_pendingBody.assign(bytes, bytes + optionalLength);
  }
  Open();
  return TRUE;
}

BOOL CHttpFile::SendRequestEx(DWORD totalLength, DWORD, DWORD_PTR) {
  if (totalLength > kMaxRequestBody || m_sent) return FALSE;
  m_expectedBody = totalLength;
  m_pendingBody.clear();
  m_pendingBody.reserve(totalLength);
  m_streaming = true;
  return TRUE;
}

BOOL CHttpFile::SendRequestEx(LPINTERNET_BUFFERS buffersIn, LPINTERNET_BUFFERS, DWORD flags, DWORD_PTR context) {
  if (!buffersIn) return FALSE;
  if (buffersIn->lpcszHeader) {
    AddRequestHeaders(buffersIn->lpcszHeader, 0,
                      buffersIn->dwHeadersLength ? static_cast<int>(buffersIn->dwHeadersLength) : -1);
  }
  return SendRequestEx(buffersIn->dwBufferTotal, flags, context);
}

void CHttpFile::Write(const void* buffer, UINT count) {
  if (!m_streaming || m_pendingBody.size() + count > m_expectedBody)
    throw CInternetException(ERROR_INTERNET_INCORRECT_HANDLE_STATE, m_context);
  const auto* bytes = static_cast<const char*>(buffer);
  m_pendingBody.insert(m_pendingBody.end(), bytes, bytes + count);
}

BOOL CHttpFile::EndRequest(DWORD, LPINTERNET_BUFFERS, DWORD_PTR) {
  if (!m_streaming || m_pendingBody.size() != m_expectedBody) return FALSE;
  m_streaming = false;
  Open();
  return TRUE;
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& status) const {
  if (!m_sent || !m_transfer || m_transfer->StatusCode() <= 0) return FALSE;
  status = static_cast<DWORD>(m_transfer->StatusCode());
  return TRUE;
}

BOOL CHttpFile::QueryInfo(DWORD level, std::string& value) const {
  if (!m_sent || !m_transfer) return FALSE;
  switch (level & ~HTTP_QUERY_FLAG_NUMBER) {
    case HTTP_QUERY_CONTENT_LENGTH: return m_transfer->Header("Content-Length", value);
    case HTTP_QUERY_CONTENT_TYPE: return m_transfer->Header("Content-Type", value);
    case HTTP_QUERY_LOCATION: return m_transfer->Header("Location", value);
    case HTTP_QUERY_STATUS_CODE:
      value = std::to_string(m_transfer->StatusCode());
      return m_transfer->StatusCode() > 0;
    case HTTP_QUERY_RAW_HEADERS_CRLF: value = m_transfer->RawHeaders(); return TRUE;
    default: return FALSE;
  }
}

BOOL CHttpFile::QueryInfo(DWORD level, DWORD& value) const {
  std::string text;
  if (!QueryInfo(level, text) || text.empty()) return FALSE;
  char* end = nullptr;
  const unsigned long long number = std::strtoull(text.c_str(), &end, 10);
  if (*end != '\0' || text[0] == '-' || number > 0xFFFFFFFFull) return FALSE;
  value = static_cast<DWORD>(number);
  return TRUE;
}

UINT CHttpFile::Read(void* buffer, UINT count) {
  if (!m_sent || !m_transfer) throw CInternetException(ERROR_INTERNET_INCORRECT_HANDLE_STATE, m_context);
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  // Bytes already pulled in by ReadString come first.
  if (m_linePos < m_lineBuffer.size()) {
    done = std::min<std::size_t>(count, m_lineBuffer.size() - m_linePos);
    std::memcpy(out, m_lineBuffer.data() + m_linePos, done);
    m_linePos += done;
  }
  // Like the platform's reads, a block is filled unless the body ends first.
  while (done < count) {
    const std::size_t n = m_transfer->Read(out + done, count - done);
    if (n == 0) break;
    done += n;
  }
  return static_cast<UINT>(done);
}

int CHttpFile::NextByte() {
  if (m_linePos >= m_lineBuffer.size()) {
    m_lineBuffer.resize(4096);
    m_linePos = 0;
    const std::size_t n = m_transfer->Read(m_lineBuffer.data(), m_lineBuffer.size());
    m_lineBuffer.resize(n);
    if (n == 0) return -1;
  }
  return static_cast<unsigned char>(m_lineBuffer[m_linePos++]);
}

BOOL CHttpFile::ReadString(std::string& line) {
  if (!m_sent || !m_transfer) throw CInternetException(ERROR_INTERNET_INCORRECT_HANDLE_STATE, m_context);
  line.clear();
  bool any = false;
  for (;;) {
    const int c = NextByte();
    if (c < 0) return any ? TRUE : FALSE;
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
    if (line.size() >= kMaxLine) return TRUE;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return TRUE;
}

DWORD CHttpFile::GetTransferError() const { return m_transfer ? m_transfer->BrokenError() : 0; }

void CHttpFile::Close() {
  m_transfer.reset();
  m_lineBuffer.clear();
  m_linePos = 0;
}
