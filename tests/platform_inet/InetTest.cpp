/*
 * Runs the internet session classes against a LoopbackServer whose Route answers fixed paths with
 * canned replies. The tests cover line and block reading, large bodies, status and length queries,
 * cut and silent connections, refused schemes and redirects, cancellation through a shared atomic
 * flag, and least-speed and total time limits. The fixture gives each test its own server and
 * session, and Open hands each CHttpFile to a unique_ptr. Tests that need their own option values
 * build their own session, and server-side checks read the requests the server recorded.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/inet/Inet.h"
#include "tests/platform_inet/LoopbackServer.h"
#include "tests/support/WaitUntil.h"

namespace {

// Longer than any test waits: a stall or time-out of this length never ends what a test waits for.
constexpr int kBeyondTheWaitMs = 2 * static_cast<int>(testwait::kLimit / std::chrono::milliseconds(1));

// Fills n bytes with (i*7 + i/251) & 0xFF. The slow i/251 term keeps the 256-byte cycle of i*7
// from repeating exactly, so a misplaced block does not match by chance.
std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

LoopbackReply Route(const LoopbackRequest& req) {
  const std::string& t = req.target;
  // Mixes "\r\n" and bare "\n" line ends, with no end after the last line.
  if (t == "/lines") return LoopbackServer::Ok("a\r\nb\nc");
  if (t == "/blank-lines") return LoopbackServer::Ok("\r\n\r\nx\r\n");
  if (t == "/blob") return LoopbackServer::Ok(Pattern(10000));
  // 3 << 20 is 3,145,728 bytes.
  if (t == "/big") return LoopbackServer::Ok(Pattern(3 << 20));
  if (t == "/missing") return LoopbackServer::Ok("<!DOCTYPE html>404.0", 404);
  // A raw reply with no Content-Length, so the body ends only when the connection closes.
  if (t == "/no-length") return {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabc"};
  // Promises 1000 body bytes, sends 500 and closes.
  if (t == "/cut") return {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" + std::string(500, 'x')};
  // A normal reply held back for kBeyondTheWaitMs, longer than any wait in these tests.
  if (t == "/stall") return {LoopbackServer::Ok("late").raw, kBeyondTheWaitMs};
  if (t == "/to-ftp") return LoopbackServer::Ok("", 302, "Location: ftp://127.0.0.1/x\r\n");
  if (t == "/to-file") return LoopbackServer::Ok("", 301, "Location: file:///etc/passwd\r\n");
  if (t == "/to-lines") return LoopbackServer::Ok("moved", 302, "Location: /lines\r\n");
  // Echoes the method and the body as "METHOD:body" with status 201.
  if (t == "/echo") return LoopbackServer::Ok(req.method + ":" + req.body, 201);
  // A head that promises a long body, then a byte now and then, or nothing at all.
  const std::string promise = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n";
  if (t == "/trickle") return {promise, 0, 100};
  if (t == "/fast-trickle") return {promise, 0, 5};
  if (t == "/head-only") return {promise, 0, 0, true};
  // Any other path answers 404 with "?".
  return LoopbackServer::Ok("?", 404);
}

class InetTest : public ::testing::Test {
 protected:
  LoopbackServer server{Route};
  CInternetSession session{"InetTest"};

  // INTERNET_FLAG_RELOAD fetches from the server rather than a cache. The optional headers are
  // added to the request.
  std::unique_ptr<CHttpFile> Open(const std::string& path, LPCSTR headers = nullptr) {
    return std::unique_ptr<CHttpFile>(
        session.OpenURL(server.Url(path).c_str(), 1, INTERNET_FLAG_RELOAD | INTERNET_FLAG_TRANSFER_BINARY, headers));
  }
  static std::string ReadAll(CHttpFile& f, UINT block) {
    std::string out;
    std::string buf(block, '\0');
    while (UINT n = f.Read(buf.data(), block)) out.append(buf.data(), n);
    return out;
  }
};

// The recorded header names are looked up in lower case, and the user agent is the session's name.
TEST_F(InetTest, ReadStringSplitsLinesWithEitherLineEnd) {
  auto f = Open("/lines", "Accept: text/x-one\r\nX-Extra: two\r\n");
  std::string line;
  std::vector<std::string> lines;
  while (f->ReadString(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c"}));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].headers.at("accept"), "text/x-one");
  EXPECT_EQ(requests[0].headers.at("x-extra"), "two");
  EXPECT_EQ(requests[0].headers.at("user-agent"), "InetTest");

  auto g = Open("/blank-lines");
  lines.clear();
  while (g->ReadString(line)) lines.push_back(line);
  // Blank lines read as empty strings, and the final "\r\n" after x adds no extra line.
  EXPECT_EQ(lines, (std::vector<std::string>{"", "", "x"}));
}

TEST_F(InetTest, ReadGivesTheBodyInBlocksThenZero) {
  auto f = Open("/blob");
  std::string buf(4096, '\0');
  // Of the 10000 bytes, the reads give 4096, then 4096 and 1808, then 0. A read after the end
  // stays 0 with no transfer error.
  EXPECT_EQ(f->Read(buf.data(), 4096), 4096u);
  std::string got = buf;
  std::size_t total = 4096;
  while (UINT n = f->Read(buf.data(), 4096)) {
    got.append(buf.data(), n);
    total += n;
  }
  EXPECT_EQ(total, 10000u);
  EXPECT_EQ(got, Pattern(10000));
  EXPECT_EQ(f->Read(buf.data(), 4096), 0u);
  EXPECT_EQ(f->GetTransferError(), 0u);
}

TEST_F(InetTest, LargeBodyStreamsWhileTheReaderLagsBehind) {
  auto f = Open("/big");
  // The 3 MiB body read 1000 bytes at a time must arrive complete and in order.
  EXPECT_EQ(ReadAll(*f, 1000), Pattern(3 << 20));
}

TEST_F(InetTest, StatusAndContentLength) {
  DWORD status = 0, length = 0;
  auto ok = Open("/blob");
  EXPECT_TRUE(ok->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 200u);
  EXPECT_TRUE(ok->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, length));
  EXPECT_EQ(length, 10000u);

  auto missing = Open("/missing");
  EXPECT_TRUE(missing->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 404u);
  EXPECT_EQ(ReadAll(*missing, 64), "<!DOCTYPE html>404.0");

  auto unsized = Open("/no-length");
  // Without a Content-Length header the numeric query fails, yet the body still reads to the
  // close.
  EXPECT_FALSE(unsized->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, length));
  EXPECT_EQ(ReadAll(*unsized, 64), "abc");
}

TEST_F(InetTest, ConnectionCutMidBodyEndsTheBodyAndIsReported) {
  auto f = Open("/cut");
  EXPECT_EQ(ReadAll(*f, 256).size(), 500u);
  // The short body ends the reads but leaves a transfer error behind.
  EXPECT_NE(f->GetTransferError(), 0u);
}

// Returns the m_dwError of a CInternetException thrown by action, or 0 if nothing is thrown. Other
// exception types pass through.
DWORD ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const CInternetException& e) {
    return e.m_dwError;
  }
  return 0;
}

TEST_F(InetTest, FailuresThrowInternetExceptions) {
  const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/x";
  // Retries are set to 1 so the refused port fails on a single attempt.
  session.SetOption(INTERNET_OPTION_CONNECT_RETRIES, 1);
  // The result is deleted in case OpenURL returns instead of throwing.
  EXPECT_EQ(ErrorOf([&] { delete session.OpenURL(refused.c_str()); }), ERROR_INTERNET_CANNOT_CONNECT);
  EXPECT_EQ(ErrorOf([&] { delete session.OpenURL("ftp://127.0.0.1/x"); }), ERROR_INTERNET_UNRECOGNIZED_SCHEME);
  EXPECT_EQ(ErrorOf([&] { delete session.OpenURL("file:///etc/passwd"); }), ERROR_INTERNET_UNRECOGNIZED_SCHEME);
  // Redirects to ftp and file schemes must throw instead of being followed.
  EXPECT_NE(ErrorOf([&] { Open("/to-ftp"); }), 0u);
  EXPECT_NE(ErrorOf([&] { Open("/to-file"); }), 0u);
  // The refused redirects never reached anything but this server.
  for (const auto& r : server.Requests()) EXPECT_TRUE(r.target == "/to-ftp" || r.target == "/to-file");
}

TEST_F(InetTest, RedirectWithinHttpIsFollowed) {
  auto f = Open("/to-lines");
  std::string line;
  ASSERT_TRUE(f->ReadString(line));
  EXPECT_EQ(line, "a");
}

TEST_F(InetTest, SilentServerTimesOut) {
  // Both time-outs are 300 ms, far shorter than the stall, so the open must fail with a time-out.
  session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, 300);
  session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, 300);
  EXPECT_EQ(ErrorOf([&] { Open("/stall"); }), ERROR_INTERNET_TIMEOUT);
}

using Clock = std::chrono::steady_clock;

// Each blocking read, on a server that trickles and on one that sends its head only: a stop
// ends the read, where no time-out would end it before the wait's limit, and the body counts as
// broken off.
TEST_F(InetTest, StopEndsEveryBlockingReadAtOnce) {
  // The two ways of blocking on a body: block reads and line reads.
  const std::function<void(CHttpFile&)> reads[] = {
      [](CHttpFile& f) { std::string b(4096, '\0'); while (f.Read(b.data(), 4096)) {} },
      [](CHttpFile& f) { std::string line; while (f.ReadString(line)) {} },
  };
  for (const char* path : {"/trickle", "/head-only"}) {
    for (std::size_t r = 0; r < std::size(reads); ++r) {
      SCOPED_TRACE(std::string(path) + " read " + std::to_string(r));
      std::atomic<bool> stop{false};
      CInternetSession own("InetTest");
      // The session keeps a pointer to stop. stop is declared first, so it outlives the session.
      own.SetCancelFlag(&stop);
      // Every time limit goes past the wait's limit, so only the stop can end the read in time.
      for (DWORD option : {INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_LOW_SPEED_TIME, INTERNET_OPTION_TOTAL_TIMEOUT})
        own.SetOption(option, kBeyondTheWaitMs);
      std::unique_ptr<CHttpFile> f(own.OpenURL(server.Url(path).c_str()));
      const StopTiming timing = TimeStop([&] { reads[r](*f); }, stop);
      // The read must not end on its own before the stop, and must end after it.
      EXPECT_FALSE(timing.endedBeforeStop);
      EXPECT_TRUE(timing.endedAfterStop);
      EXPECT_EQ(f->GetTransferError(), ERROR_INTERNET_OPERATION_CANCELLED);
    }
  }
}

// The server holds its head back longer than the session's time-outs run: only the stop, given
// once the request is out, can end the wait with a cancellation.
TEST_F(InetTest, StopBeforeTheHeadEndsTheRequest) {
  std::atomic<bool> stop{false};
  session.SetCancelFlag(&stop);
  std::thread stopper([&] {
    // Waits until the server has recorded the request, so the stop lands on the wait for the head
    // rather than on the connect.
    testwait::Until([&] { return !server.Requests().empty(); });
    stop = true;
  });
  EXPECT_EQ(ErrorOf([&] { Open("/stall"); }), ERROR_INTERNET_OPERATION_CANCELLED);
  stopper.join();
}

// A trickle keeps the receive time-out from ever running out; the least speed and the time limit
// of the whole exchange set here end it all the same, long before the session's own would.
TEST_F(InetTest, TrickleEndsByTheLeastSpeedOrTheTimeLimit) {
  DWORD ownLowSpeedMs = 0;
  // The session's own low-speed time is the upper bound on how long each case below may take.
  ASSERT_TRUE(session.QueryOption(INTERNET_OPTION_LOW_SPEED_TIME, ownLowSpeedMs));
  struct Case {
    const char* path;
    DWORD lowBytes, lowTimeMs, totalMs;
  };
  // /trickle ends by a least speed of 1000 bytes over 500 ms, and /fast-trickle by a total limit
  // of 700 ms. Each case leaves the other limit at 0.
  const Case cases[] = {{"/trickle", 1000, 500, 0}, {"/fast-trickle", 0, 0, 700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CInternetSession own("InetTest");
    own.SetOption(INTERNET_OPTION_LOW_SPEED_BYTES, c.lowBytes);
    own.SetOption(INTERNET_OPTION_LOW_SPEED_TIME, c.lowTimeMs);
    own.SetOption(INTERNET_OPTION_TOTAL_TIMEOUT, c.totalMs);
    const auto started = Clock::now();
    std::unique_ptr<CHttpFile> f(own.OpenURL(server.Url(c.path).c_str()));
    EXPECT_EQ(ErrorOf([&] { ReadAll(*f, 4096); }), ERROR_INTERNET_TIMEOUT);
    // Timed from before the open, so connecting and reading together must finish inside the
    // default low-speed window.
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(ownLowSpeedMs));
  }
}

// A default session has nonzero total, least-speed byte and least-speed time limits.
TEST_F(InetTest, EveryExchangeHasALeastSpeedAndATimeLimit) {
  DWORD value = 0;
  EXPECT_TRUE(session.QueryOption(INTERNET_OPTION_TOTAL_TIMEOUT, value));
  EXPECT_GT(value, 0u);
  EXPECT_TRUE(session.QueryOption(INTERNET_OPTION_LOW_SPEED_BYTES, value));
  EXPECT_GT(value, 0u);
  EXPECT_TRUE(session.QueryOption(INTERNET_OPTION_LOW_SPEED_TIME, value));
  EXPECT_GT(value, 0u);
}

TEST_F(InetTest, ConnectionRequestsCarryVerbAndBody) {
  std::unique_ptr<CHttpConnection> conn(session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(server.Port())));
  std::unique_ptr<CHttpFile> put(conn->OpenRequest(CHttpConnection::HTTP_VERB_PUT, "/echo"));
  // SendRequestEx(5) announces a 5-byte body. The two writes make exactly 5, so EndRequest
  // succeeds and the echo reads "PUT:hello".
  ASSERT_TRUE(put->SendRequestEx(5));
  put->Write("he", 2);
  put->Write("llo", 3);
  ASSERT_TRUE(put->EndRequest());
  DWORD status = 0;
  EXPECT_TRUE(put->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 201u);
  EXPECT_EQ(ReadAll(*put, 64), "PUT:hello");

  std::unique_ptr<CHttpFile> short_body(conn->OpenRequest(CHttpConnection::HTTP_VERB_PUT, "/echo"));
  ASSERT_TRUE(short_body->SendRequestEx(5));
  short_body->Write("he", 2);
  // Only 2 of the 5 announced bytes were written, so EndRequest fails.
  EXPECT_FALSE(short_body->EndRequest());

  std::unique_ptr<CHttpFile> del(conn->OpenRequest(CHttpConnection::HTTP_VERB_DELETE, "/echo"));
  // A DELETE with no body echoes the method and an empty body.
  del->SendRequest();
  EXPECT_EQ(ReadAll(*del, 64), "DELETE:");
}

}  // namespace
