/*
 * Holds the process-wide skin host, which is Orvane until SetSkinHost changes it.
 */
#include "skin/controls/SkinHost.h"

namespace {
SkinHost g_skinHost = SkinHost::Orvane;
}

SkinHost GetSkinHost() {
  return g_skinHost;
}

void SetSkinHost(SkinHost host) {
  g_skinHost = host;
}
