// A file system that cannot exchange two names, and may give no file a second name either (as FAT or
// some network shares), for the code linked into this test program: while an object lives, a
// rename with flags fails with EINVAL and, without links, a hard link with EPERM, as such a file
// system answers.
#pragma once

class NoExchangeFileSystem {
 public:
  enum class Links { kNone, kHard };
  explicit NoExchangeFileSystem(Links links = Links::kNone);
  ~NoExchangeFileSystem();
  NoExchangeFileSystem(const NoExchangeFileSystem&) = delete;
  NoExchangeFileSystem& operator=(const NoExchangeFileSystem&) = delete;
};
