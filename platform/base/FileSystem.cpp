#include "platform/base/FileSystem.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "platform/base/Errors.h"
#include "platform/base/Path.h"
#include "platform/base/RegularFile.h"

namespace {

BOOL Fail() {
  SetLastError(ErrorFromErrno(errno));
  return FALSE;
}

DWORD CopyText(const std::string& text, DWORD size, LPSTR buffer) {
  if (buffer == nullptr || text.size() >= size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

bool Exists(const std::string& native) {
  struct stat st {};
  return lstat(native.c_str(), &st) == 0;
}

// Copies a regular file's bytes and permissions; the target is made fresh.
bool CopyContents(const std::string& from, const std::string& to, bool exclusive) {
  const int in = OpenRegularFile(from.c_str(), O_RDONLY);
  if (in < 0) {
    if (errno == EISDIR) errno = EACCES;
    return false;
  }
  struct stat st {};
  if (fstat(in, &st) != 0) {
    const int err = errno;
    close(in);
    errno = err;
    return false;
  }
  const int out =
      OpenRegularFile(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | (exclusive ? O_EXCL : 0), st.st_mode & 0777);
  if (out < 0) {
    const int err = errno;
    close(in);
    errno = err;
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  const int err = errno;
  close(in);
  if (close(out) != 0) ok = false;
  if (!ok) {
    unlink(to.c_str());
    errno = err == 0 ? EIO : err;
  }
  return ok;
}

}  // namespace

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES /*security*/) {
  if (path == nullptr || *path == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (mkdir(PathToNative(path).c_str(), 0777) != 0) {
    if (errno == ENOENT) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return FALSE;
    }
    return Fail();
  }
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path) {
  if (path == nullptr) return FALSE;
  return rmdir(PathToNative(path).c_str()) == 0 ? TRUE : Fail();
}

BOOL DeleteFileA(LPCSTR path) {
  if (path == nullptr) return FALSE;
  const std::string native = PathToNative(path);
  struct stat st {};
  if (lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return unlink(native.c_str()) == 0 ? TRUE : Fail();
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  if (from == nullptr || to == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string source = PathToNative(from);
  const std::string target = PathToNative(to);
  if (!Exists(source)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  if (!replace) {
    // The name must be free, and stay free until the move.
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
    if (errno == EEXIST) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS) return Fail();
    if (errno != EXDEV) {
      if (Exists(target)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
      }
      if (rename(source.c_str(), target.c_str()) == 0) return TRUE;
    }
  } else if (rename(source.c_str(), target.c_str()) == 0) {
    return TRUE;
  }
  if (errno != EXDEV) return Fail();
  if (!CopyContents(source, target, !replace)) return Fail();
  unlink(source.c_str());
  return TRUE;
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) {
  return MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED);
}

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
  if (from == nullptr || to == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string source = PathToNative(from);
  const std::string target = PathToNative(to);
  if (failIfExists && Exists(target)) {
    SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  return CopyContents(source, target, failIfExists != FALSE) ? TRUE : Fail();
}

DWORD GetFileAttributesA(LPCSTR path) {
  if (path == nullptr || *path == '\0') {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  std::string native = PathToNative(path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  struct stat st {};
  if (stat(native.c_str(), &st) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if ((st.st_mode & 0222) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  const size_t slash = native.rfind('/');
  const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  if (attributes == 0) attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  return attributes;
}

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes) {
  if (path == nullptr) return FALSE;
  const std::string native = PathToNative(path);
  struct stat st {};
  if (stat(native.c_str(), &st) != 0) return Fail();
  mode_t mode = st.st_mode & 07777;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    mode &= static_cast<mode_t>(~0222);
  } else if ((mode & 0200) == 0) {
    mode |= 0200;
  }
  return chmod(native.c_str(), mode) == 0 ? TRUE : Fail();
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  char* cwd = getcwd(nullptr, 0);
  if (cwd == nullptr) {
    SetLastError(ErrorFromErrno(errno));
    return 0;
  }
  const std::string text = NativeToPath(cwd);
  std::free(cwd);
  return CopyText(text, size, buffer);
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (path == nullptr) return FALSE;
  return chdir(PathToNative(path).c_str()) == 0 ? TRUE : Fail();
}

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
  const char* env = std::getenv("TMPDIR");
  std::string folder = env != nullptr && *env == '/' ? env : "/tmp";
  if (folder.back() != '/') folder += '/';
  return CopyText(NativeToPath(folder), size, buffer);
}

char* _tempnam(const char* folder, const char* prefix) {
  char temp[4096];
  const DWORD n = GetTempPathA(sizeof temp, temp);
  std::string base;
  if (n > 0 && n < sizeof temp) {
    base = temp;
  } else if (folder != nullptr) {
    base = folder;
    if (LastSeparator(base.c_str()) != static_cast<int>(base.size()) - 1) base += '/';
  }
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = base + (prefix == nullptr ? "" : prefix) + std::to_string(random() % 1000000);
    if (!Exists(PathToNative(name.c_str()))) return strdup(name.c_str());
  }
  return nullptr;
}
