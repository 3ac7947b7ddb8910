/*
 * Keeps the single profile the kit reads; setting it copies the caller's profile over it.
 */
#include "skin/paint/SkinProfile.h"

namespace {
SkinProfile g_skinProfile;
}

const SkinProfile& GetSkinProfile() {
  return g_skinProfile;
}

void SetSkinProfile(const SkinProfile& profile) {
  g_skinProfile = profile;
}
