// The note of an update's moves, written and made durable before the first of them, so that
// whatever stops them the next start can finish them or put every old file back. Each file is
// known by its inode: a move keeps the file's inode wherever its name goes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct NotedMove {
  std::string relative;     // on-disk path below the program folder
  std::uint64_t newFile;    // the unpacked file
  std::uint64_t oldFile;    // the file it replaces; 0 when nothing stands at the name
};

struct MoveNote {
  std::string archive;               // a name in the program folder, deleted once the moves are done
  std::vector<std::string> folders;  // made for the moves, outermost first; removed again on a roll back
  std::vector<NotedMove> moves;
};

std::string MoveNoteText(const MoveNote& note);
// False unless the text is a whole note whose every path is a plain path below the folder.
bool ReadMoveNote(std::string_view text, MoveNote* note);

// A relative on-disk path with no empty, "." or ".." step that does not lead into staging.
bool IsPlainRelativePath(std::string_view path);
