// A case that needs a file system of its own (a full disk) in a test program whose process already
// runs threads, which may not take a mount namespace: the case runs again in a fresh process of the
// same program started through unshare, alone, where it may mount what it needs; the mounts go with
// that process.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace ownmounts {

// True in the process started for the case.
bool Inside();
// Outside: runs the current case inside and returns how it went; *skipped says why it could not run
// (no namespace may be made here), with success.
::testing::AssertionResult RunCaseInside(std::string* skipped);
// Inside: a tmpfs of the size over the folder, hiding what it held. Empty when mounted, else why not.
std::string MountSmallDisk(const std::string& folder, std::size_t bytes);
// Inside: the folder bound over itself read-only, the mounts below it as they were: what was open
// for writing stays so, nothing new is made in it. Empty when done, else why not.
std::string MakeReadOnly(const std::string& folder);
// Inside: fills the file system of the folder with one file until it takes no more bytes.
void FillDisk(const std::string& folder);

}  // namespace ownmounts
