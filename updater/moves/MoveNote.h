// The note of an update's moves, written and made durable before the first of them, so that
// whatever stops them the next start can finish them or put every old file back. Each file is
// known by its size and digest, which a folder copied or restored from a backup keeps, and by its
// identity, which settles it without a read where the folder was not copied. Notes of the second
// form know files by content alone; those of the first, by inode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "updater/moves/FileIdentity.h"

// The most names (files and folders) an update may place in the program folder, and the most steps
// one of them may have. An archive beyond is refused; a note beyond is never acted on.
constexpr std::size_t kMostUpdateNames = 10000;
constexpr std::size_t kDeepestUpdateName = 16;

struct NotedFile {
  std::uint64_t inode = 0;  // notes of the first form: the file's inode
  std::uint64_t size = 0;   // the second and third: its size and SHA-256, in hex
  std::string digest;
  FileIdentity identity;    // the third: the file itself, where its file system keeps a birth time

  // Something stands there: a file of that inode or that content.
  bool Present() const { return inode != 0 || !digest.empty(); }
};

struct NotedMove {
  std::string relative;  // on-disk path below the program folder
  NotedFile newFile;     // the unpacked file
  NotedFile oldFile;     // the file it replaces; absent when nothing stands at the name
};

struct MoveNote {
  int form = 3;                      // 1: files known by inode, 2: by size and digest, 3: and identity
  std::string archive;               // the updater's archive, deleted once the moves are done
  std::vector<std::string> folders;  // made for the moves, outermost first; removed again on a roll back
  std::vector<NotedMove> moves;
};

std::string MoveNoteText(const MoveNote& note);
// False unless the text is a whole note that names the updater's archive, holds no more than an
// update may place and names only plain paths below the folder, none deeper than an entry may be.
bool ReadMoveNote(std::string_view text, MoveNote* note);

// A relative on-disk path with no empty, "." or ".." step that does not lead into staging.
bool IsPlainRelativePath(std::string_view path);
