#include "updater/moves/FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

bool Fill(int result, const struct statx& sx, FileStat* st) {
  if (result != 0) return false;
  st->mode = sx.stx_mode;
  st->size = sx.stx_size;
  FileIdentity& id = st->identity;
  id.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  id.inode = sx.stx_ino;
  const bool born = (sx.stx_mask & STATX_BTIME) != 0;
  id.bornSeconds = born ? sx.stx_btime.tv_sec : 0;
  id.bornNanoseconds = born ? sx.stx_btime.tv_nsec : 0;
  id.modifiedSeconds = sx.stx_mtime.tv_sec;
  id.modifiedNanoseconds = sx.stx_mtime.tv_nsec;
  id.known = born;
  return true;
}

constexpr unsigned kWanted = STATX_BASIC_STATS | STATX_BTIME;

}  // namespace

bool StatAt(int dir, const char* leaf, FileStat* st) {
  struct statx sx {};
  return Fill(statx(dir, leaf, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kWanted, &sx), sx, st);
}

bool StatOpen(int fd, FileStat* st) {
  struct statx sx {};
  return Fill(statx(fd, "", AT_EMPTY_PATH, kWanted, &sx), sx, st);
}
