#include "platform/display/TestInput.h"

#include <SDL.h>

#include <cstring>

#include "platform/display/SdlInput.h"

// Each call builds the SDL event the real display would receive (window id 0: screen coordinates)
// and hands it to the same translation.

namespace {

SDL_Event MotionEvent(Uint32 window, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event ButtonEvent(Uint32 window, int x, int y, int button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = window;
  e.button.button = button == 1 ? SDL_BUTTON_RIGHT : button == 2 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The window's display id and where the display shows it; id 0 (screen coordinates) when it shows
// none.
Uint32 ShownAt(HWND top, POINT* at) {
  Uint32 id = 0;
  if (DisplayShownAt(top, &id, at)) return id;
  *at = POINT{0, 0};
  return 0;
}

}  // namespace

void TestInputMouseMove(int x, int y, DWORD time) {
  DisplayHandleEvent(MotionEvent(0, x, y), time);
}

void TestInputMouseButton(int x, int y, int button, bool down, DWORD time) {
  DisplayHandleEvent(ButtonEvent(0, x, y, button, down), time);
}

void TestInputDisplayMouseMove(HWND top, int x, int y) {
  POINT at;
  const Uint32 id = ShownAt(top, &at);
  DisplayHandleEvent(MotionEvent(id, x - at.x, y - at.y), 0);
}

void TestInputDisplayMouseButton(HWND top, int x, int y, int button, bool down) {
  POINT at;
  const Uint32 id = ShownAt(top, &at);
  DisplayHandleEvent(ButtonEvent(id, x - at.x, y - at.y, button, down), 0);
}

void TestInputClick(int x, int y, int button, DWORD time) {
  TestInputMouseMove(x, y, time);
  TestInputMouseButton(x, y, button, true, time);
  TestInputMouseButton(x, y, button, false, time);
}

void TestInputWheel(int x, int y, int delta) {
  TestInputMouseMove(x, y);
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = delta;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  DisplayHandleEvent(e, 0);
}

void TestInputKey(UINT vk, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  SDL_Keycode key = SDLK_UNKNOWN;
  if (vk >= 'A' && vk <= 'Z')
    key = SDLK_a + static_cast<SDL_Keycode>(vk - 'A');
  else if (vk >= '0' && vk <= '9')
    key = SDLK_0 + static_cast<SDL_Keycode>(vk - '0');
  else {
    // The reverse of the display's key table.
    for (SDL_Keycode k = 0; k < 0x80; ++k)
      if (VirtualKeyFor(k) == vk) key = k;
    for (SDL_Keycode k = SDLK_CAPSLOCK; key == SDLK_UNKNOWN && k <= SDLK_CAPSLOCK + 0x100; ++k)
      if (VirtualKeyFor(k) == vk) key = k;
  }
  e.key.keysym.sym = key;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  DisplayHandleEvent(e, 0);
}

void TestInputText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8 ? utf8 : "", sizeof(e.text.text) - 1);
  DisplayHandleEvent(e, 0);
}

void TestInputDropFiles(int x, int y, const std::vector<std::string>& utf8Paths) {
  TestInputMouseMove(x, y);
  for (const std::string& p : utf8Paths) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = const_cast<char*>(p.c_str());
    DisplayHandleEvent(e, 0);
  }
  SDL_Event done{};
  done.type = SDL_DROPCOMPLETE;
  DisplayHandleEvent(done, 0);
}
