// The real program on a virtual X server, killed with SIGKILL while it encodes a mix into a chosen
// output folder: the encoding's temporary file stays behind it, and the next start removes that
// file and nothing else of the folder, where the user's own files look just as temporary.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "X11ProgramSupport.h"
#include "XScreen.h"
#include "XvfbServer.h"
#include "clips/ClipListFile.h"
#include "platform/base/Path.h"
#include "tests/pages/ClipTestFiles.h"
#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace x11test;

// Points from the main window's top-left corner: the tabs, the first row of the music list and of
// the produced-advertisement list, and the mix page's "合成".
constexpr int kTabRowY = 81;
constexpr int kMusicTabX = 42, kAdsTabX = 145, kMixTabX = 246;
constexpr struct {
  int x, y;
} kMusicRow{120, 343}, kAdRow{120, 285}, kEncodeButton{355, 298};

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The output folder's new files as they are made.
class FolderWatch {
 public:
  explicit FolderWatch(const std::string& folder) : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
  }
  ~FolderWatch() {
    if (fd_ >= 0) close(fd_);
  }
  bool Open() const { return fd_ >= 0; }
  // The name of the next file made within the time, or "".
  std::string Next(std::chrono::milliseconds within) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(within.count())) <= 0) return "";
    alignas(inotify_event) char buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < static_cast<ssize_t>(sizeof(inotify_event))) return "";
    const auto* event = reinterpret_cast<const inotify_event*>(buffer);
    return event->len > 0 ? std::string(event->name) : "";
  }

 private:
  int fd_;
};

class KilledEncodingOnX11Test : public ProgramOnX {};

TEST_F(KilledEncodingOnX11Test, TheNextStartRemovesTheTemporaryAndNothingElse) {
  XvfbServer x;
  if (!x.Running()) GTEST_SKIP() << x.Why();
  XScreen screen(x.Display());
  ASSERT_TRUE(screen.Open());
  ASSERT_TRUE(screen.HasXTest());
  CatalogueServer server;
  ASSERT_TRUE(server.Running());

  // A listed music clip and a produced advertisement, both scanned into the program folder.
  const std::string music = scratch.home.File("music.mp3"), voice = scratch.home.File("voice.mp3");
  if (!cliptest::MakeMp3(music, 20.0, 44100, 2, "-b 128") || !cliptest::MakeMp3(voice, 3.0, 44100, 2, "-b 128")) {
    GTEST_SKIP() << "sox or lame missing";
  }
  const std::string folder = scratch.program.Path();
  const ClipRecord musicClip = ScanClipInto(folder, music, 1);
  TextClipRecord ad{};
  ad.clip = ScanClipInto(folder, voice, 2);
  ad.clip.kind = kClipProduced;
  ASSERT_TRUE(SaveClipList(scratch.program.File(kMusicListFile).c_str(), &musicClip, 1));
  ASSERT_TRUE(SaveClipList(scratch.program.File(kProducedListFile).c_str(), &ad, 1));

  // The user's output folder, with files of the user's that look temporary; the mix is long enough
  // that its encoding takes a while.
  ScratchFolder output;
  const std::vector<std::string> usersFiles = {"lecture.part999999-1", "notes.tmp123",
                                               PathToNative(Gb("合成2025年12月31日23时59分59.mp3").c_str())};
  for (const std::string& name : usersFiles) WriteFile(output.File(name), "the user's own");
  WriteFile(scratch.program.File("Quenzo.ini"),
            SettingsText(server) + Gb("广告制作合成完成输出路径") + "=" + output.Path() + "/\n" +
                Gb("制作广告重复次数") + "=20\n" + Gb("制作合成制作广告间隔时间") + "=15\n");
  child = scratch.Start({"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11"});
  ASSERT_GT(child, 0);
  const ScreenRect main = WaitForMainWindow(screen);
  ASSERT_GT(main.w, 0);

  // The music chosen by a double click on its row, the voice by a click on its row.
  screen.Click(main.x + kMusicTabX, main.y + kTabRowY);
  Settled(screen);
  screen.Click(main.x + kMusicRow.x, main.y + kMusicRow.y);
  screen.Click(main.x + kMusicRow.x, main.y + kMusicRow.y);
  ASSERT_TRUE(screen.SavePng(Settled(screen), ArtifactPath("x11-killed-encoding-music.png")));
  screen.Click(main.x + kAdsTabX, main.y + kTabRowY);
  Settled(screen);
  screen.Click(main.x + kAdRow.x, main.y + kAdRow.y);
  ASSERT_TRUE(screen.SavePng(Settled(screen), ArtifactPath("x11-killed-encoding-voice.png")));
  screen.Click(main.x + kMixTabX, main.y + kTabRowY);
  ASSERT_TRUE(screen.SavePng(Settled(screen), ArtifactPath("x11-killed-encoding-mix.png")));

  // "合成", until the encoding makes its file; the program is killed the moment it shows.
  FolderWatch watch(output.Path());
  ASSERT_TRUE(watch.Open());
  std::string temporary;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (temporary.empty() && Clock::now() < deadline) {
    screen.Click(main.x + kEncodeButton.x, main.y + kEncodeButton.y);
    temporary = watch.Next(std::chrono::milliseconds(2000));
  }
  ASSERT_FALSE(temporary.empty()) << "no encoding began";
  ASSERT_EQ(kill(child, SIGKILL), 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  child = -1;
  ASSERT_NE(temporary.find(".mp3.part"), std::string::npos) << temporary;
  ASSERT_TRUE(fs::exists(output.File(temporary))) << "the killed encoding left its temporary file";

  // The next start: the temporary goes, the user's files stay.
  child = scratch.Start({"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11"});
  ASSERT_GT(child, 0);
  ASSERT_GT(WaitForMainWindow(screen).w, 0);
  std::vector<std::string> expected = usersFiles;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(output.Path()), expected);
  for (const std::string& name : usersFiles) EXPECT_EQ(ReadFile(output.File(name)), "the user's own") << name;
}

}  // namespace
