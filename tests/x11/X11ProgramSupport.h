// What the tests of the real program on X share: a fixture that starts it on the test's X server with
// the local catalogue server, where pictures go, the screen once it is still, how much of an area is
// painted and the program's main window once it shows.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "XScreen.h"
#include "XvfbServer.h"
#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"

namespace x11test {

using Clock = std::chrono::steady_clock;

inline std::string ArtifactPath(const char* name) {
  std::filesystem::path dir = std::filesystem::path(ORV_BIN_DIR).parent_path() / "test-artifacts";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// The program's settings file that points it at the local catalogue server.
inline std::string SettingsText(const CatalogueServer& server) {
  return "[Ardento]\n" + Gb("广告制作参数访问路径") + "=" + server.DataBase() + "\n" + Gb("广告制作内容访问路径") + "=" +
         server.ClipBase() + "\n";
}

// Pixels of the area that are not the black of the empty screen.
inline int Painted(const std::vector<std::uint32_t>& screen, int width, const ScreenRect& r) {
  int n = 0;
  for (int y = std::max(r.y, 0);
       y < r.y + r.h && static_cast<size_t>(y + 1) * static_cast<size_t>(width) <= screen.size(); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, width); ++x)
      n += screen[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0;
  return n;
}

// The screen once two grabs in a row, some time apart, are the same.
inline std::vector<std::uint32_t> Settled(XScreen& screen) {
  std::vector<std::uint32_t> last = screen.Grab();
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<std::uint32_t> now = screen.Grab();
    if (now == last) return now;
    last = std::move(now);
  }
  return last;
}

// The largest window on the screen once it has appeared and most of it is painted; an empty
// rectangle when the program ended or a minute passed first (*child becomes -1 when it ended).
inline ScreenRect WaitForMainWindow(XScreen& screen, pid_t* child, std::string* why) {
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  ScreenRect main;
  while (main.w == 0 && Clock::now() < deadline) {
    for (const ScreenRect& r : screen.TopLevels())
      if (r.w >= 500 && r.h >= 300) main = r;
    if (main.w != 0) break;
    if (waitpid(*child, nullptr, WNOHANG) == *child) {
      *child = -1;
      *why = "the program ended before its window appeared";
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (main.w == 0) {
    *why = "no main window within a minute";
    return {};
  }
  // A window is mapped before it is painted: wait until most of it shows.
  while (Clock::now() < deadline && Painted(screen.Grab(), screen.Width(), main) < main.w * main.h / 2)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return main;
}

// The real program in a scratch folder; a test starts it once and it is killed at the end.
class ProgramOnX : public ::testing::Test {
 protected:
  ScratchProgram scratch;
  pid_t child = -1;

  void SetUp() override { scratch.Install({"Orvane"}, {"Orvane", "skin", "Telqua", "Brevix"}); }
  void TearDown() override {
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }

  // Starts it on the server, its settings pointing at the catalogue server.
  bool StartOn(const XvfbServer& x, const CatalogueServer& server) {
    WriteFile(scratch.program.File("Quenzo.ini"), SettingsText(server));
    child = scratch.Start({"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11"});
    return child > 0;
  }

  // The main window once it shows, painted.
  ScreenRect WaitForMainWindow(XScreen& screen) {
    std::string why;
    const ScreenRect main = x11test::WaitForMainWindow(screen, &child, &why);
    if (main.w == 0) ADD_FAILURE() << why;
    return main;
  }
};

}  // namespace x11test
