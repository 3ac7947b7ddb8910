// Creates and opens the folders of a relative on-disk path one step at a time below an open
// folder, so that no step can be a symbolic link or a parent folder, whatever the name's bytes.
#pragma once

#include <string>
#include <vector>

enum class StepResult { kOk, kRefused, kFailed };

// The steps of a relative on-disk path; empty and "." steps are dropped. False when a step is
// "..".
bool SplitSteps(const std::string& nativePath, std::vector<std::string>* steps);

// Opens the given folders below dirFd, never following a link; missing ones are made unless make is
// false. On kOk *outFd is a new descriptor of the last folder (a duplicate of dirFd when there are
// none); otherwise errno says why (ENOSPC when a folder could not be made on a full disk).
StepResult OpenFolderSteps(int dirFd, const std::vector<std::string>& folders, int* outFd, bool make = true);

// Creates or truncates the file name in dirFd, never through a link; errno says why it failed.
StepResult CreateFileAt(int dirFd, const std::string& name, unsigned mode, int* outFd);
