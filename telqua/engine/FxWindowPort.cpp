/*
 * Keeps the one registered window factory in an atomic; null until set.
 */
#include "telqua/engine/FxWindowPort.h"

#include <atomic>

namespace {
std::atomic<FxWindowFactory> g_factory{nullptr};
}

void SetFxWindowFactory(FxWindowFactory factory) {
  g_factory.store(factory);
}
FxWindowFactory GetFxWindowFactory() {
  return g_factory.load();
}
