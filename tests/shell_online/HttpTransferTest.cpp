/*
 * Tests CHttpTransfer against a LoopbackServer: DownloadToFile's result and PN_UPDATE_* notices,
 * downloads onto a full disk, UrlExists, PutFile, DeleteUrl, and stopping through m_pCancel. Route
 * serves every case from a fixed reply, and some targets answer only one method. DownloadToFile
 * returns 1 or 0 and reports the length, the progress and a result code as notices, which the
 * fixture's NoticeRecorder collects.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "common/PrivateNotify.h"
#include "online/HttpTransfer.h"
#include "program/Globals.h"
#include "tests/platform/SmallDisk.h"
#include "tests/platform_inet/LoopbackServer.h"
#include "tests/shell_online/TestSupport.h"

namespace {

LoopbackReply Route(const LoopbackRequest& req) {
  const std::string& t = req.target;
  // Served only to GET, so a DELETE of this target falls through to the 404.
  if (t == "/update.zip" && req.method == "GET") return LoopbackServer::Ok(std::string(2500, 'u'));
  if (t == "/large.zip") return LoopbackServer::Ok(std::string(40000, 'l'));
  // Promises 3000 bytes but sends 1500.
  if (t == "/short") return {"HTTP/1.1 200 OK\r\nContent-Length: 3000\r\nConnection: close\r\n\r\n" + std::string(1500, 's')};
  // Sends no Content-Length at all.
  if (t == "/unsized") return {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabc"};
  if (t == "/created") return LoopbackServer::Ok("", 201);
  // Echoes the uploaded body with 201 so the test can compare it.
  if (t == "/put" && req.method == "PUT") return LoopbackServer::Ok(req.body, 201);
  if (t == "/gone" && req.method == "DELETE") return LoopbackServer::Ok("");
  const std::string promise = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n";
  if (t == "/trickle") return {promise, 0, 100};
  if (t == "/head-only") return {promise, 0, 0, true};
  return LoopbackServer::Ok("<!DOCTYPE html>404.0", 404);
}

class HttpTransferTest : public ::testing::Test {
 protected:
  LoopbackServer server{Route};
  ScratchFolder dir;
  NoticeRecorder notices;
  CHttpTransfer transfer;
};

// Progress comes in 1024-byte steps, with the last step at the full 2500. Result code 6 marks
// success.
TEST_F(HttpTransferTest, DownloadReportsLengthProgressAndResult) {
  const std::string path = dir.File("update.zip");
  EXPECT_EQ(transfer.DownloadToFile(server.Url("/update.zip").c_str(), path.c_str()), 1);
  const auto seen = notices.Take();
  std::vector<std::pair<WPARAM, LPARAM>> expected = {{PN_UPDATE_LENGTH, 2500},
                                                     {PN_UPDATE_PROGRESS, 1024},
                                                     {PN_UPDATE_PROGRESS, 2048},
                                                     {PN_UPDATE_PROGRESS, 2500},
                                                     {PN_UPDATE_RESULT, 6}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(ReadFile(path), std::string(2500, 'u'));
}

TEST_F(HttpTransferTest, DownloadFailuresAndTheirResults) {
  const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/x";
  // Result codes by failure: 1 for a refused connection, 2 for a 404, 3 for a file that cannot be
  // created, 4 for a missing length and 5 for a short body.
  const struct {
    std::string url;
    std::string path;
    LPARAM result;
  } cases[] = {
      {refused, dir.File("a"), 1},
      {server.Url("/missing"), dir.File("b"), 2},
      {server.Url("/update.zip"), dir.File("no/folder/c"), 3},
      {server.Url("/unsized"), dir.File("d"), 4},
      {server.Url("/short"), dir.File("e"), 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(transfer.DownloadToFile(c.url.c_str(), c.path.c_str()), 0);
    EXPECT_EQ(notices.Details(PN_UPDATE_RESULT), std::vector<LPARAM>{c.result});
  }
  EXPECT_EQ(ReadFile(dir.File("d")), "");  // created before the length was found missing
  // A URL that cannot be parsed fails without sending any notice.
  EXPECT_EQ(transfer.DownloadToFile("not a url", dir.File("f").c_str()), 0);
  EXPECT_TRUE(notices.Take().empty());
}

// A download that does not fit on the disk is a failed download, never a whole one.
TEST_F(HttpTransferTest, ADownloadOntoAFullDiskFails) {
  const std::string disk = dir.File("disk");
  ASSERT_TRUE(std::filesystem::create_directory(disk));
  const SmallDiskRun run = OnASmallDisk(disk, 8192, [&] {
    std::string failures;
    // What fits is downloaded whole: the server is reached from here.
    if (transfer.DownloadToFile(server.Url("/update.zip").c_str(), (disk + "/update.zip").c_str()) != 1)
      failures += "a download that fits failed; ";
    if (transfer.DownloadToFile(server.Url("/large.zip").c_str(), (disk + "/large.zip").c_str()) != 0)
      failures += "a full disk was reported as a whole download; ";
    return failures;
  });
  // Skipped when the small disk cannot be set up; run.why says why.
  if (!run.ran) GTEST_SKIP() << run.why;
  EXPECT_EQ(run.failures, "");
}

TEST_F(HttpTransferTest, ExistsPutAndDelete) {
  // Both 200 and 201 count as existing, while a 404 or an unparseable URL does not.
  EXPECT_EQ(transfer.UrlExists(server.Url("/update.zip").c_str()), 1);
  EXPECT_EQ(transfer.UrlExists(server.Url("/created").c_str()), 1);
  EXPECT_EQ(transfer.UrlExists(server.Url("/missing").c_str()), 0);
  EXPECT_EQ(transfer.UrlExists("nonsense"), 0);

  const std::string body(3000, 'p');
  WriteFile(dir.File("body"), body);
  EXPECT_EQ(transfer.PutFile(server.Url("/put").c_str(), dir.File("body").c_str()), 1);
  // The server received exactly the file's 3000 bytes.
  EXPECT_EQ(server.Requests().back().body, body);
  // A missing local file and a 404 from the server both give 0.
  EXPECT_EQ(transfer.PutFile(server.Url("/put").c_str(), dir.File("nothing").c_str()), 0);
  EXPECT_EQ(transfer.PutFile(server.Url("/missing").c_str(), dir.File("body").c_str()), 0);

  EXPECT_EQ(transfer.DeleteUrl(server.Url("/gone").c_str()), 1);
  // This target answers GET only, so the DELETE gets a 404.
  EXPECT_EQ(transfer.DeleteUrl(server.Url("/update.zip").c_str()), 0);
}

// A stop ends a download that trickles or stalls after its head, before any time-out could; the
// file is not whole.
TEST_F(HttpTransferTest, StopEndsADownloadAtOnce) {
  for (const char* path : {"/trickle", "/head-only"}) {
    SCOPED_TRACE(path);
    std::atomic<bool> stop{false};
    int result = -1;
    // Each path uses its own transfer so the fixture's transfer keeps no m_pCancel. Both paths
    // reuse part.zip.
    CHttpTransfer own;
    own.m_pCancel = &stop;
    const std::string file = dir.File("part.zip");
    const StopTiming timing = TimeStop([&] { result = own.DownloadToFile(server.Url(path).c_str(), file.c_str()); }, stop);
    EXPECT_FALSE(timing.endedBeforeStop);
    EXPECT_TRUE(timing.endedAfterStop);
    EXPECT_LT(timing.took, SessionTimeOut());
    EXPECT_EQ(result, 0);
  }
}

}  // namespace
