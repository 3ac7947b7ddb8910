#include "voiceadjust/engine/VoiceWindowPort.h"

#include <atomic>

namespace {
std::atomic<VoiceWindowFactory> g_factory{nullptr};
}

void SetVoiceWindowFactory(VoiceWindowFactory factory) {
  g_factory.store(factory);
}
VoiceWindowFactory GetVoiceWindowFactory() {
  return g_factory.load();
}
