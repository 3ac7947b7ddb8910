#include "updater/moves/HeldSignals.h"

#include <unistd.h>

namespace {

constexpr int kHeld[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t g_noted = 0;

void Note(int signal) {
  if (g_noted == 0) g_noted = signal;
}

}  // namespace

HeldSignals::HeldSignals() {
  struct sigaction hold {};
  hold.sa_handler = Note;
  hold.sa_flags = SA_RESTART;
  sigemptyset(&hold.sa_mask);
  for (int signal : kHeld) sigaddset(&hold.sa_mask, signal);
  for (int i = 0; i < 3; ++i) sigaction(kHeld[i], &hold, &previous_[i]);
}

HeldSignals::~HeldSignals() {
  for (int i = 0; i < 3; ++i) sigaction(kHeld[i], &previous_[i], nullptr);
  const int noted = g_noted;
  g_noted = 0;
  // To the process, as it came: whichever thread does not block it takes it as it would have.
  if (noted != 0) kill(getpid(), noted);
}
