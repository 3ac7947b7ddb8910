/* Preloaded into the real program by its tests: each read of a file whose name ends with the
   suffix in ORV_SLOW_READ_SUFFIX takes two milliseconds more, as from a slow drive, so that reading
   a long file lasts far longer than anything a test does meanwhile, however fast the machine. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int Slow(FILE* file) {
  const char* suffix = getenv("ORV_SLOW_READ_SUFFIX");
  if (suffix == NULL || *suffix == '\0' || file == NULL) return 0;
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(file));
  const ssize_t n = readlink(link, path, sizeof path - 1);
  const size_t length = strlen(suffix);
  if (n <= 0 || (size_t)n < length) return 0;
  path[n] = '\0';
  return strcmp(path + n - length, suffix) == 0;
}

__attribute__((visibility("default"))) size_t fread(void* buffer, size_t size, size_t count, FILE* file) {
  size_t (*next)(void*, size_t, size_t, FILE*) = (size_t(*)(void*, size_t, size_t, FILE*))dlsym(RTLD_NEXT, "fread");
  if (Slow(file)) {
    const struct timespec pause = {0, 2000000};
    nanosleep(&pause, NULL);
  }
  return next(buffer, size, count, file);
}
