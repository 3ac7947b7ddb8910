/* Preloaded into the real program by its tests: each read of a file whose name ends with the
   suffix in ORV_SLOW_READ_SUFFIX takes two milliseconds more for every 16 KB it asks for, as from a
   slow drive, so that reading a long file lasts far longer than anything a test does meanwhile,
   however fast the machine. With ORV_SLOW_READ_LOG set, each such piece read is told in that file
   as a line "<bytes> <path>", so that a test sees how much of which file the program read. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kPiece = 16384 };

/* The path of the file when it is one to slow down, else 0. */
static int Slow(FILE* file, char* path, size_t size) {
  const char* suffix = getenv("ORV_SLOW_READ_SUFFIX");
  if (suffix == NULL || *suffix == '\0' || file == NULL) return 0;
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(file));
  const ssize_t n = readlink(link, path, size - 1);
  const size_t length = strlen(suffix);
  if (n <= 0 || (size_t)n < length) return 0;
  path[n] = '\0';
  return strcmp(path + n - length, suffix) == 0;
}

/* Written with the system's calls: the log is no stream of the program's. */
static void Log(const char* path, size_t bytes) {
  const char* log = getenv("ORV_SLOW_READ_LOG");
  if (log == NULL || *log == '\0' || bytes == 0) return;
  char line[4200];
  const int n = snprintf(line, sizeof line, "%zu %s\n", bytes, path);
  const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (n > 0 && write(fd, line, (size_t)n) < 0) { /* a test finds the line missing */ }
  close(fd);
}

__attribute__((visibility("default"))) size_t fread(void* buffer, size_t size, size_t count, FILE* file) {
  size_t (*next)(void*, size_t, size_t, FILE*) = (size_t(*)(void*, size_t, size_t, FILE*))dlsym(RTLD_NEXT, "fread");
  char path[4096];
  if (size == 0 || !Slow(file, path, sizeof path)) return next(buffer, size, count, file);
  const size_t total = size * count;
  size_t done = 0;
  while (done < total) {
    const struct timespec pause = {0, 2000000};
    nanosleep(&pause, NULL);
    const size_t want = total - done < kPiece ? total - done : kPiece;
    const size_t got = next((char*)buffer + done, 1, want, file);
    Log(path, got);
    done += got;
    if (got < want) break;
  }
  return done / size;
}
