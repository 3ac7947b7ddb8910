// The download of an announced picture: kept, shown and recorded only when a picture arrives;
// an HTML reply, a file that is no picture or an id that is no plain name leave nothing behind.
#include <atomic>
#include <thread>

#include "pictureview/AdPictureThread.h"
#include "program/Globals.h"
#include "program/Settings.h"
#include "tests/platform_inet/LoopbackServer.h"
#include "tests/shell_picture/PictureTestSupport.h"
#include "util/IniFile.h"

namespace picturetest {
namespace {

class AdPictureThreadTest : public PictureViewTest {
 protected:
  void SetUp() override {
    PictureViewTest::SetUp();
    std::vector<BYTE> rgb(24 * 8 * 3, 90);
    picture = JpegBytes(rgb, 24, 8, true);
    std::snprintf(g_szDataBaseUrl, sizeof g_szDataBaseUrl, "%s", server.Url("/mp3web/testjson/").c_str());
  }
  void TearDown() override {
    g_szDataBaseUrl[0] = '\0';
    PictureViewTest::TearDown();
  }
  std::string PictureSetting() {
    char value[CIniFile::kStringSize] = "";
    CIniFile().GetString(kSettingsSection, "图片ID", kSettingsFile, value);
    return value;
  }
  // Runs the download on a worker, as the main window does, serving the view's thread meanwhile.
  void Fetch(const std::string& id) {
    auto* job = new AdPictureJob{m_view, Folder() + "/pic", id};
    std::atomic<bool> done{false};
    std::thread worker([&] {
      AdPictureThread(job);
      done = true;
    });
    while (!done) Pump();
    worker.join();
  }

  std::string picture;
  LoopbackServer server{[this](const LoopbackRequest& req) {
    if (req.target == "/user/adpic/shop01.jpg?pid=3") return LoopbackServer::Ok(picture);
    if (req.target == "/user/adpic/junk.jpg?pid=3") return LoopbackServer::Ok("no picture at all");
    if (req.target == "/user/adpic/empty.jpg?pid=3") return LoopbackServer::Ok("");
    if (req.target == "/user/adpic/page.jpg?pid=3") return LoopbackServer::Ok("<!DOCTYPE html><p>moved</p>");
    return LoopbackServer::Ok("<!DOCTYPE html>404.0", 404);
  }};
};

TEST_F(AdPictureThreadTest, ADownloadedPictureIsKeptShownAndRecorded) {
  ASSERT_NE(CreateView(), nullptr);
  Fetch("shop01");
  EXPECT_EQ(ReadFile(File("pic/shop01.jpg")), picture);
  EXPECT_TRUE(m_view->IsWindowVisible());
  EXPECT_STREQ(m_view->PictureId(), "shop01");
  EXPECT_EQ(std::string(m_view->m_szPicturePath), File("pic/shop01.jpg"));
  EXPECT_EQ(m_view->m_nWidth, 24);
  EXPECT_EQ(PictureSetting(), "shop01");
}

TEST_F(AdPictureThreadTest, WhatIsNoPictureLeavesNothingBehind) {
  ASSERT_NE(CreateView(), nullptr);
  const struct {
    const char* id;
    bool requested;
  } cases[] = {{"page", true}, {"missing", true}, {"junk", true}, {"empty", true},
               {"../../x", false}, {"a b", false}, {"0123456789abcdef", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const std::size_t before = server.Requests().size();
    Fetch(c.id);
    EXPECT_EQ(server.Requests().size(), before + (c.requested ? 1 : 0));
    EXPECT_FALSE(Exists(File(std::string("pic/") + c.id + ".jpg")));
    EXPECT_FALSE(m_view->IsWindowVisible());
    EXPECT_STREQ(m_view->PictureId(), "");
    EXPECT_EQ(PictureSetting(), "");
  }
}

}  // namespace
}  // namespace picturetest
