// Entry point of Orvane.
#include <cstdio>

#include "platform/Platform.h"

int main() {
  std::fputs("Orvane: the main window is not available in this build yet.\n", stderr);
  return 0;
}
