// What the folder answers about the staging of an update before its moves are ended. Only a name
// under which nothing stands means there is nothing: staging or a note that this user may not read,
// or a folder it may not change, is an update that may be under way and that only the folder's
// owner can end (the updater makes staging 0700).
#pragma once

#include <string>

struct StagingAnswer {
  enum Kind {
    kNone,     // nothing, or nothing the updater makes (no folder), stands under staging's name
    kUnnoted,  // staging holds no note of moves
    kNoted,    // staging holds a note of moves that this user may read and end
    kClosed,   // staging, its note or the folder cannot be read or changed by this user
  };
  Kind kind = kNone;
  int error = 0;  // the system's answer that closed it
};

// folder: on-disk path of the program folder.
StagingAnswer AskStaging(const std::string& folder);
