/*
 * Tests path splitting: folder with its trailing separator, extension with its dot, and the name
 * with and without the extension. The cases cover either separator, no separator, a dot inside the
 * folder, a trailing separator, and a double-byte character whose trail byte equals the backslash.
 * A null path gives empty results.
 */
#include <gtest/gtest.h>

#include "util/PathParts.h"

namespace {

TEST(PathParts, SplitsAtEitherSeparator) {
  struct Case {
    const char* path;
    const char* folder;
    const char* extension;
    const char* nameWithout;
    const char* nameWith;
  } const cases[] = {
      {"C:\\dir\\file.txt", "C:\\dir\\", ".txt", "file", "file.txt"},
      {"/home/u/a.b.mp3", "/home/u/", ".mp3", "a", "a.b.mp3"},
      {"plain", "", "", "plain", "plain"},
      {"dir.x/noext", "dir.x/", "", "noext", "noext"},
      {"folder/", "folder/", "", "", ""},
      // A trail byte 0x5C is not a separator.
      {"a/\x81\x5C.wav", "a/", ".wav", "\x81\x5C", "\x81\x5C.wav"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathFolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(PathExtension(c.path), c.extension) << c.path;
    EXPECT_EQ(PathFileName(c.path, FALSE), c.nameWithout) << c.path;
    EXPECT_EQ(PathFileName(c.path, TRUE), c.nameWith) << c.path;
  }
  EXPECT_TRUE(PathFolderPart(nullptr).IsEmpty());
  EXPECT_TRUE(PathExtension(nullptr).IsEmpty());
  EXPECT_TRUE(PathFileName(nullptr, TRUE).IsEmpty());
}

}  // namespace
