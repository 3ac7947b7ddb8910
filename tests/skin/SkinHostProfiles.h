// The programs that carry the kit, as the tests pick them: each stands for the skin profile that
// program fills in at start-up.
#pragma once

#include "telqua/window/TelquaSkinProfile.h"
#include "skin/paint/SkinProfile.h"
#include "voiceadjust/window/BrevixSkinProfile.h"

enum class SkinHost { Orvane, Telqua, Brevix };

inline SkinProfile ProfileOf(SkinHost host) {
  switch (host) {
    case SkinHost::Telqua:
      return TelquaSkinProfile();
    case SkinHost::Brevix:
      return BrevixSkinProfile();
    case SkinHost::Orvane:
    default:
      return SkinProfile{};
  }
}

inline void UseProfileOf(SkinHost host) {
  SetSkinProfile(ProfileOf(host));
}
