// Message boxes with the longest texts the program shows: every line is inside the box, above the
// buttons, and lines do not run into each other. Pictures: build/test-artifacts/message-box-*.png.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "tests/platform_user/MessageBoxLook.h"
#include "tests/platform_user/UserFixture.h"

namespace {

constexpr UINT kInspect = WM_APP + 40;

// Paths of the size a user's folders give (a music file deep in a folder, a mix in the output folder).
const std::string kMusicPath =
    "/home/shopkeeper/Music/background-music-collection/spring-festival-promotion/"
    "shop-background-music-full-version-high-quality-stereo-2024.mp3";
const std::string kOutputPath = "/home/shopkeeper/文档/店铺广告输出/合成2024年05月17日14时03分27.mp3";

std::string LongAdText() {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "欢迎光临好运超市本店新鲜水果全场八折";
  return text;
}

struct Case {
  const char* name;  // of the picture
  std::string caption;
  std::string text;
  UINT type;
};

// The program's own texts (the longest of their kind), with the paths and words they name.
const Case kCases[] = {
    {"lock", "Zentravo公司",
     "程序文件夹中的Orvane.lock无法打开（它是文件夹或链接，或程序文件夹不可写），"
     "无法防止同时运行两个程序，程序无法运行",
     MB_OK},
    {"voice-made", "广告人声制作", "广告人声制作成功，已加入广告制作列表", MB_OK},
    {"mix-made", "广告制作合成操作", "广告制作合成操作成功，文件保存在" + kOutputPath + "中", MB_OK},
    {"music-delete", "MP3文件记录删除", "确认删除MP3文件" + kMusicPath + "记录", MB_YESNO},
    {"music-unreadable", "MP3文件增加", kMusicPath + "\n不是MP3类型文件", MB_OK},
    {"ad-delete", "广告制作记录删除", "确认删除广告文字" + LongAdText() + "的记录", MB_YESNO},
    {"library", "Orvane", "装载动态库" + std::string(ORV_BIN_DIR) + "/libTelqua.so错误", MB_OK},
    {"update", "软件升级", "软件升级失败，升级文件含有不允许的文件名或文件类型，继续使用原来的版本",
     MB_OK | MB_ICONEXCLAMATION},
    {"close", "Ardento", "Ardento 还有音乐在播放或处理 是否停止退出(Y/N)", MB_YESNO},
};

// What the box shows in its client area.
boxlook::BoxLook Inspect(HWND box, RECT* window) {
  UpdateWindow(box);
  GetWindowRect(box, window);
  RECT client;
  GetClientRect(box, &client);
  POINT origin{0, 0};
  ClientToScreen(box, &origin);
  const int ox = origin.x - window->left, oy = origin.y - window->top;
  return boxlook::InspectBox([&](int x, int y) { return PixelAt(box, ox + x, oy + y); }, client.right,
                             client.bottom);
}

TEST_F(UserTest, BoxesWithTheLongestTextsShowEveryLineAboveTheButtons) {
  HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    boxlook::BoxLook look;
    RECT window{};
    handler = [&](HWND, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
      if (m != kInspect) return 0;
      *handled = true;
      HWND box = GetFocus();
      look = Inspect(box, &window);
      const std::string png = std::string(ORV_BIN_DIR) + "/../test-artifacts/message-box-" + c.name + ".png";
      PlatformSaveWindowPng(box, png.c_str());
      PostMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
      return 1;
    };
    std::thread worker([&] { SendMessageA(owner, kInspect, 0, 0); });
    MessageBoxA(owner, c.text.c_str(), c.caption.c_str(), c.type);
    worker.join();
    handler = nullptr;

    boxlook::ExpectWholeText(look, c.text);
    // The box stays on the work area and no wider than about half of it.
    EXPECT_GE(window.left, work.left);
    EXPECT_GE(window.top, work.top);
    EXPECT_LE(window.right, work.right);
    EXPECT_LE(window.bottom, work.bottom);
    EXPECT_LE(window.right - window.left, (work.right - work.left) * 6 / 10);
  }
}

}  // namespace
