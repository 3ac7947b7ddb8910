#include "production/model/CompositionEvents.h"

#include "production/model/BlockPlayer.h"
#include "production/model/CompositionPort.h"

void CompositionEvents::Post(CompositionEvent event) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (port_ == nullptr) return;
  const bool waiting = !events_.empty();
  events_.push_back(std::move(event));
  // The window takes every waiting event at once, so only the first one since then wakes it. Wake
  // only posts, so holding the lock here keeps the port alive without risking a wait.
  if (!waiting) port_->Wake();
}

std::deque<CompositionEvent> CompositionEvents::Take() {
  std::lock_guard<std::mutex> hold(mutex_);
  std::deque<CompositionEvent> taken;
  taken.swap(events_);
  return taken;
}

void CompositionEvents::Detach() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    port_ = nullptr;
    events_.clear();
  }
  run = false;
  pause = false;
  InterruptPlayer();
}

void CompositionEvents::SetPlayer(BlockPlayer* player) {
  std::lock_guard<std::mutex> hold(playerMutex_);
  player_ = player;
}

void CompositionEvents::InterruptPlayer() {
  std::lock_guard<std::mutex> hold(playerMutex_);
  if (player_ != nullptr) player_->Interrupt();
}
