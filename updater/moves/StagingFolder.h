// The names an update uses inside the program folder while it runs. The staging folder holds the
// unpacked archive, the old files its moves keep, and the note of the moves; an archive can place
// nothing there.
#pragma once

constexpr char kStagingName[] = ".update-staging";
// Inside staging: the unpacked entries under their own names (an old file takes the place of the
// new one it was exchanged with), the old files kept by a link under their move's index, and the
// note, present from before the first move until the last is made durable.
constexpr char kStagedFilesName[] = "files";
constexpr char kBackupName[] = "backup";
constexpr char kMoveNoteName[] = "moves";
