#include "platform/display/SdlInput.h"

#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Path.h"
#include "platform/display/DropFiles.h"
#include "platform/user/InputQueue.h"
#include "platform/user/User.h"

namespace {

std::vector<std::string> g_pendingDrop;  // display thread only
POINT g_pointer{0, 0};                   // where the last pointer event was

// An event is relative to where the display window was when it left, not to where the window has
// moved since: a drag would run ahead of the pointer by the step the display has not shown yet.
POINT ToScreen(Uint32 windowId, int x, int y, const POINT* screen) {
  if (screen != nullptr) {
    g_pointer = *screen;
    return g_pointer;
  }
  SDL_Window* win = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
  int left = 0, top = 0;
  if (win != nullptr) SDL_GetWindowPosition(win, &left, &top);
  g_pointer = POINT{left + x, top + y};
  return g_pointer;
}

int ButtonIndex(Uint8 b) {
  return b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : 0;
}

struct KeyMap {
  SDL_Keycode key;
  UINT vk;
};

const KeyMap kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_APPLICATION, VK_APPS},
};

}  // namespace

UINT VirtualKeyFor(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<UINT>(VK_F1 + (key - SDLK_F1));
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<UINT>(VK_NUMPAD1 + (key - SDLK_KP_1));
  if (key == SDLK_KP_0) return VK_NUMPAD0;
  for (const KeyMap& k : kKeys)
    if (k.key == key) return k.vk;
  return 0;
}

void DisplayHandleEvent(const SDL_Event& e, DWORD time, const POINT* screen) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      UserQueueMouseMove(ToScreen(e.motion.windowID, e.motion.x, e.motion.y, screen), time);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      UserQueueMouseButton(ToScreen(e.button.windowID, e.button.x, e.button.y, screen), ButtonIndex(e.button.button),
                           e.type == SDL_MOUSEBUTTONDOWN, time);
      break;
    case SDL_MOUSEWHEEL: {
      if (screen != nullptr) g_pointer = *screen;
      POINT p = g_pointer;
      int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      UserQueueMouseWheel(p, dy * WHEEL_DELTA, time);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      UINT vk = VirtualKeyFor(e.key.keysym.sym);
      if (vk != 0) UserQueueKey(vk, e.type == SDL_KEYDOWN, time);
      break;
    }
    case SDL_TEXTINPUT: {
      // Plain ASCII comes from the key downs through TranslateMessage; the rest arrives here.
      std::string gb = Utf8ToGb(e.text.text);
      bool wide = false;
      for (unsigned char c : gb) wide = wide || c >= 0x80;
      if (wide) UserQueueText(gb, time);
      break;
    }
    case SDL_DROPFILE:
      if (e.drop.file != nullptr) g_pendingDrop.push_back(NativeToPath(e.drop.file));
      break;
    case SDL_DROPCOMPLETE: {
      if (g_pendingDrop.empty()) break;
      std::vector<const char*> names;
      for (auto& s : g_pendingDrop) names.push_back(s.c_str());
      POINT p = g_pointer;
      UserQueueDrop(p, PlatformCreateDrop(names.data(), static_cast<int>(names.size()), p), time);
      g_pendingDrop.clear();
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        HWND hwnd = DisplayWindowForId(e.window.windowID);
        if (hwnd != nullptr) PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      break;
    default:
      break;
  }
}
