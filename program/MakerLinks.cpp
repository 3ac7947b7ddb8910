#include "program/MakerLinks.h"

#include <cstdio>

char g_szMakerWebPage[kPathBufferSize];
char g_szMakerMailLink[kPathBufferSize];
char g_szMakerRecordingSite[kPathBufferSize];
char g_szSupportContact[kPathBufferSize];
char g_szServiceWebAddress[kPathBufferSize];
char g_szRefererSite1[kPathBufferSize];
char g_szRefererSite2[kPathBufferSize];
char g_szRefererSite3[kPathBufferSize];

// No outside site is set up for this build: the addresses point at the local machine until an
// operator writes the real ones into the settings.
const MakerAddressSetting kMakerAddressSettings[8] = {
    {"厂商网站地址", "http://127.0.0.1/", g_szMakerWebPage},
    {"厂商联系邮件", "mailto:service@127.0.0.1", g_szMakerMailLink},
    {"厂商录音网站地址", "http://127.0.0.1/record/", g_szMakerRecordingSite},
    {"客服联系方式", "客服QQ 10000", g_szSupportContact},
    {"客服网址", "http://127.0.0.1/", g_szServiceWebAddress},
    {"访问来源网址1", "http://127.0.0.1/", g_szRefererSite1},
    {"访问来源网址2", "http://127.0.0.1/mp3web/", g_szRefererSite2},
    {"访问来源网址3", "http://127.0.0.1/mp3web/testjson/", g_szRefererSite3},
};

namespace {

// The defaults hold until the settings are read.
const bool kDefaultsSet = [] {
  for (const MakerAddressSetting& s : kMakerAddressSettings) std::snprintf(s.value, kPathBufferSize, "%s", s.fallback);
  return true;
}();

}  // namespace
