// Which deliverable this copy of the skin kit lives in. Orvane, Telqua and Brevix each link their
// own copy of the kit, and a few behaviours (notification messages, balloon tips on buttons, the
// frame's system menu and caption icon) differ between them.
#pragma once

enum class SkinHost { Orvane, Telqua, Brevix };

SkinHost GetSkinHost();
void SetSkinHost(SkinHost host);

inline bool SkinHostIsLibrary() {
  return GetSkinHost() != SkinHost::Orvane;
}
