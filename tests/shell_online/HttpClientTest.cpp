/*
 * Exercises CHttpClient against a LoopbackServer whose Route answers each target with a fixed
 * reply. The replies are line-split text, UTF-8 text, a 10000-byte blob, an empty body, a body cut
 * short of its Content-Length, an echo of the request headers, and two replies that never finish.
 * Each test gets a new server and NoticeRecorder, and g_bLocalTestMode is cleared on both sides
 * because it turns off reply conversion. The tests check GetText, GetTextJoined, GetWithReferer
 * and GetBinary, the PN_DOWNLOAD_PROGRESS notices that appear once m_hProgressWnd is set, and how
 * m_pCancel ends a transfer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "common/PrivateNotify.h"
#include "online/HttpClient.h"
#include "program/Globals.h"
#include "program/MakerLinks.h"
#include "program/Notify.h"
#include "tests/platform_inet/LoopbackServer.h"
#include "tests/shell_online/TestSupport.h"

namespace {

LoopbackReply Route(const LoopbackRequest& req) {
  const std::string& t = req.target;
  if (t == "/abc") return LoopbackServer::Ok("a\r\nb\nc");
  if (t == "/utf8") return LoopbackServer::Ok("\xE5\xA5\xBD\r\n");  // one character, UTF-8
  if (t == "/blob") return LoopbackServer::Ok(std::string(10000, 'z'));
  if (t == "/empty") return LoopbackServer::Ok("");
  // Announces 9000 bytes but sends 5000 and closes.
  if (t == "/cut") return {"HTTP/1.1 200 OK\r\nContent-Length: 9000\r\nConnection: close\r\n\r\n" + std::string(5000, 'c')};
  if (t == "/headers") {
    std::string seen;
    for (const char* h : {"accept", "accept-language", "user-agent", "referer"}) {
      // Headers are looked up by lowercase name. "-" marks a missing header, so absent and empty
      // can be told apart.
      seen += std::string(h) + "=" + (req.headers.count(h) ? req.headers.at(h) : "-") + "\n";
    }
    return LoopbackServer::Ok(seen);
  }
  const std::string promise = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n";
  // Both reply heads promise 100000 bytes. The extra fields make "/trickle" send slowly and
  // "/head-only" send nothing after the head.
  if (t == "/trickle") return {promise, 0, 100};
  if (t == "/head-only") return {promise, 0, 0, true};
  // Every other target is a 404 with an HTML body.
  return LoopbackServer::Ok("<!DOCTYPE html>404.0", 404);
}

class HttpClientTest : public ::testing::Test {
 protected:
  LoopbackServer server{Route};
  NoticeRecorder notices;
  void SetUp() override { g_bLocalTestMode = 0; }
  void TearDown() override { g_bLocalTestMode = 0; }
};

TEST_F(HttpClientTest, LinesEndWithCrLfOrAreJoined) {
  CHttpClient client;
  // The lines "a", "b" and "c" each end in CRLF, including the last, which had no ending. The
  // joined form drops every line ending.
  EXPECT_EQ(client.GetText(server.Url("/abc").c_str()), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(client.GetTextJoined(server.Url("/abc").c_str()), "abc");
}

TEST_F(HttpClientTest, TextRequestsCarryTheHeaderSet) {
  CHttpClient client;
  const std::string seen = client.GetText(server.Url("/headers").c_str());
  EXPECT_NE(seen.find("accept=application/json, text/javascript, */*; q=0.01"), std::string::npos);
  EXPECT_NE(seen.find("accept-language=zh-CN,zh;q=0.8"), std::string::npos);
  EXPECT_NE(seen.find("user-agent=Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1;Chrome/27.0.1453.110; "
                      "Trident/5.0)"),
            std::string::npos);
  // Plain GetText sends no Referer; GetWithReferer with mode 2 sends one.
  EXPECT_NE(seen.find("referer=-"), std::string::npos);
  EXPECT_NE(client.GetWithReferer(server.Url("/headers").c_str(), 2).find("referer=http"), std::string::npos);
}

// The three Referer sites are settings: each mode names the one the settings hold now.
TEST_F(HttpClientTest, RefererSitesComeFromTheSettings) {
  // These are global settings, so they are saved here and restored after the loop. The EXPECT
  // checks do not return early, so the restore still runs.
  char* const sites[] = {g_szRefererSite1, g_szRefererSite2, g_szRefererSite3};
  std::string saved[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = sites[i];
    std::snprintf(sites[i], kPathBufferSize, "http://referer%d.example/path/", i + 1);
  }
  const struct {
    int mode;
    const char* referer;
  } cases[] = {{1, "http://referer1.example/path/"},
               {2, "http://referer2.example/path/"},
               {3, "http://referer3.example/path/"},
               {9, "http://referer3.example/path/"}};
  CHttpClient client;
  for (const auto& c : cases) {
    const std::string seen = client.GetWithReferer(server.Url("/headers").c_str(), c.mode);
    EXPECT_NE(seen.find(std::string("referer=") + c.referer), std::string::npos) << c.mode << ": " << seen;
  }
  for (int i = 0; i < 3; ++i) std::snprintf(sites[i], kPathBufferSize, "%s", saved[i].c_str());
}

TEST_F(HttpClientTest, RepliesAreConvertedExceptInLocalTestMode) {
  CHttpClient client;
  // The UTF-8 reply comes back as program text, while local test mode passes the bytes through
  // unchanged.
  EXPECT_EQ(client.GetText(server.Url("/utf8").c_str()), Gb("好") + "\r\n");
  g_bLocalTestMode = 1;
  EXPECT_EQ(client.GetText(server.Url("/utf8").c_str()), "\xE5\xA5\xBD\r\n");
}

TEST_F(HttpClientTest, FailuresGiveEmptyTextOrNoData) {
  // UnusedPort gives a port with no listener, so the connection is refused.
  const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/x";
  CHttpClient client;
  // A dummy non-null handle turns on progress notices. They reach the NoticeRecorder, not a
  // window.
  client.m_hProgressWnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(1));
  EXPECT_EQ(client.GetText(refused.c_str()), "");
  EXPECT_EQ(client.GetTextJoined(refused.c_str()), "");
  BYTE* data = nullptr;
  int size = 77;
  // -2 is failure and -1 is success. After a refused connection, both data and size are left
  // untouched.
  EXPECT_EQ(client.GetBinary(refused.c_str(), data, size), -2);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 77);
  // A body that breaks off is no body at all.
  EXPECT_EQ(client.GetBinary(server.Url("/cut").c_str(), data, size), -2);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(client.GetText(server.Url("/cut").c_str()), "");
  // A non-http scheme gives empty text.
  EXPECT_EQ(client.GetText("ftp://127.0.0.1/x"), "");
  EXPECT_TRUE(notices.Details(PN_DOWNLOAD_PROGRESS).size() <= 2u);  // only from the cut body
  const auto before = server.Requests().size();
  // Mode 0 sends no request at all, as the unchanged server count shows.
  EXPECT_EQ(client.GetWithReferer(server.Url("/abc").c_str(), 0), "");
  EXPECT_EQ(server.Requests().size(), before);
}

TEST_F(HttpClientTest, BinaryProgressSequence) {
  CHttpClient client;
  BYTE* data = nullptr;
  int size = 0;
  // Without a progress window no notices are sent at all. The buffer comes from the allocator that
  // std::free releases.
  EXPECT_EQ(client.GetBinary(server.Url("/blob").c_str(), data, size), -1);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 10000);
  EXPECT_EQ(data[9999], 'z');
  std::free(data);
  EXPECT_TRUE(notices.Take().empty());

  client.m_hProgressWnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(1));
  data = nullptr;
  EXPECT_EQ(client.GetBinary(server.Url("/blob").c_str(), data, size), -1);
  std::free(data);
  // With a window, the notices are one 8192-byte step and then 10000 twice.
  EXPECT_EQ(notices.Details(PN_DOWNLOAD_PROGRESS), (std::vector<LPARAM>{8192, 10000, 10000}));
}

// A global, so that the sink, which captures nothing, can reach the flag.
std::atomic<bool> g_cancelAtProgress{false};

TEST_F(HttpClientTest, ACancelledTransferIsNoReply) {
  // The progress of the first block asks the transfer to stop; the rest is never taken.
  SetNotifySink([](HWND, WPARAM code, LPARAM) {
    if (code == PN_DOWNLOAD_PROGRESS) g_cancelAtProgress = true;
  });
  CHttpClient client;
  client.m_hProgressWnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(1));
  client.m_pCancel = &g_cancelAtProgress;
  BYTE* data = nullptr;
  int size = 0;
  EXPECT_EQ(client.GetBinary(server.Url("/blob").c_str(), data, size), -2);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0);
  // Set before the request, it leaves text requests empty too.
  EXPECT_EQ(client.GetText(server.Url("/blob").c_str()), "");
  // The sink and the flag are cleared so the next request runs normally, and it then returns text.
  SetNotifySink(nullptr);
  g_cancelAtProgress = false;
  EXPECT_FALSE(client.GetText(server.Url("/blob").c_str()).empty());
}

// A worker in any of the reads, on a server that trickles or one that sends its head only,
// returns on its stop, before any time-out could end the read, with no reply.
TEST_F(HttpClientTest, StopEndsEveryReadBeforeItsTimeOut) {
  // Each read returns true only when the result counts as no reply for that call.
  const std::function<bool(CHttpClient&, const std::string&)> reads[] = {
      [](CHttpClient& c, const std::string& url) {
        BYTE* data = nullptr;
        int size = 0;
        const int result = c.GetBinary(url.c_str(), data, size);
        std::free(data);
        return result == -2 && data == nullptr;
      },
      [](CHttpClient& c, const std::string& url) { return c.GetTextJoined(url.c_str()).empty(); },
      [](CHttpClient& c, const std::string& url) { return c.GetText(url.c_str()).empty(); },
  };
  for (const char* path : {"/trickle", "/head-only"}) {
    for (std::size_t r = 0; r < std::size(reads); ++r) {
      SCOPED_TRACE(std::string(path) + " read " + std::to_string(r));
      std::atomic<bool> stop{false};
      bool noReply = false;
      // TimeStop runs the worker and sets stop. The timing must show the read still running before
      // the stop, ended after it, and done in less than SessionTimeOut.
      const StopTiming timing = TimeStop(
          [&] {
            CHttpClient client;
            client.m_pCancel = &stop;
            noReply = reads[r](client, server.Url(path));
          },
          stop);
      EXPECT_FALSE(timing.endedBeforeStop);
      EXPECT_TRUE(timing.endedAfterStop);
      EXPECT_LT(timing.took, SessionTimeOut());
      EXPECT_TRUE(noReply);
    }
  }
}

// An empty 200 body counts as success with a non-null buffer and size 0, which sets it apart from
// failure's null buffer, so it must still be freed.
TEST_F(HttpClientTest, EmptyBinaryReplyIsAnEmptyBuffer) {
  CHttpClient client;
  BYTE* data = nullptr;
  int size = 5;
  EXPECT_EQ(client.GetBinary(server.Url("/empty").c_str(), data, size), -1);
  EXPECT_NE(data, nullptr);
  EXPECT_EQ(size, 0);
  std::free(data);
}

}  // namespace
