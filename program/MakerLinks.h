// The maker's addresses the program leads to, and the sites its Referer requests name: settings
// with this build's values as defaults (start-up reads them, Settings.cpp).
#pragma once

#include <cstddef>

#include "program/Globals.h"

extern char g_szMakerWebPage[kPathBufferSize];        // the web button and the web shortcut
extern char g_szMakerMailLink[kPathBufferSize];       // the contact button
extern char g_szMakerRecordingSite[kPathBufferSize];  // the link label and the recording shortcut
extern char g_szSupportContact[kPathBufferSize];      // named in the welcome text
extern char g_szServiceWebAddress[kPathBufferSize];   // named in the welcome text
extern char g_szRefererSite1[kPathBufferSize];        // CHttpClient::GetWithReferer, mode 1
extern char g_szRefererSite2[kPathBufferSize];        // mode 2
extern char g_szRefererSite3[kPathBufferSize];        // any other mode

// Each address with its key in the settings file and its default.
struct MakerAddressSetting {
  const char* key;
  const char* fallback;
  char* value;
};
extern const MakerAddressSetting kMakerAddressSettings[8];
