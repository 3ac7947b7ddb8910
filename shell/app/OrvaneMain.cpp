// Entry point of Orvane.
#include <cstdio>

#include "platform/Platform.h"
#include "skin/paint/SkinProfile.h"

int main() {
  SetSkinProfile(SkinProfile{});  // the program's windows take the kit's standard looks
  std::fputs("Orvane: the main window is not available in this build yet.\n", stderr);
  return 0;
}
