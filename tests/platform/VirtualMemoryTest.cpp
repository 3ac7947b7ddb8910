// Regions straight from the system: zero, writable, free of cost until touched, released once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/base/Errors.h"
#include "platform/base/VirtualMemory.h"

namespace {

long ResidentPages() {
  long size = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return -1;
  if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = -1;
  std::fclose(f);
  return resident;
}

TEST(VirtualMemory, ARegionIsZeroWritableAndReleasedOnce) {
  const SIZE_T bytes = 3 * 4096 + 17;
  auto* p = static_cast<unsigned char*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(p, nullptr);
  for (SIZE_T i = 0; i < bytes; ++i) ASSERT_EQ(p[i], 0) << i;
  p[0] = 1;
  p[bytes - 1] = 2;
  EXPECT_EQ(p[0] + p[bytes - 1], 3);

  EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
  SetLastError(0);
  EXPECT_FALSE(VirtualFree(p, 0, MEM_RELEASE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(VirtualMemory, UntouchedPagesAreNotResident) {
  const SIZE_T bytes = 64u << 20;
  const long before = ResidentPages();
  ASSERT_GE(before, 0);
  auto* p = static_cast<unsigned char*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(p, nullptr);
  p[bytes / 2] = 1;
  const long after = ResidentPages();
  EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
  // A cleared region would add 16384 pages; a touched page and the bookkeeping add a handful.
  EXPECT_LT(after - before, 1024);
}

struct Refused {
  const char* name;
  bool fixedAddress;
  SIZE_T bytes;
  DWORD type;
  DWORD protect;
};

const Refused kRefusedRegions[] = {
    {"AtAGivenAddress", true, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE},
    {"OfNoBytes", false, 0, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE},
    {"OnlyReserved", false, 4096, MEM_RESERVE, PAGE_READWRITE},
    {"NotReadWrite", false, 4096, MEM_COMMIT | MEM_RESERVE, 0x02},
};

TEST(VirtualMemory, RequestsItDoesNotMakeAreRefused) {
  int onStack = 0;
  for (const Refused& c : kRefusedRegions) {
    SetLastError(0);
    EXPECT_EQ(VirtualAlloc(c.fixedAddress ? &onStack : nullptr, c.bytes, c.type, c.protect), nullptr) << c.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.name;
  }
}

TEST(VirtualMemory, OnlyAWholeReleaseOfItsOwnRegionsIsDone) {
  void* p = VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
  ASSERT_NE(p, nullptr);
  int onStack = 0;
  EXPECT_FALSE(VirtualFree(&onStack, 0, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(p, 4096, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(p, 0, 0x4000));
  EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
}

}  // namespace
