/* Preloaded into the real program by its tests: every flock fails as on a file system that takes
   no locks (some network and FUSE file systems), which a scratch folder on tmpfs never does. */
#include <errno.h>

__attribute__((visibility("default"))) int flock(int fd, int operation) {
  (void)fd;
  (void)operation;
  errno = ENOLCK;
  return -1;
}
