#include "platform/base/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/Errors.h"
#include "platform/base/Path.h"
#include "platform/base/RegularFile.h"
#include "platform/base/Time.h"

namespace {

class FileObject : public KernelObject {
 public:
  explicit FileObject(int fd) : fd_(fd) {}
  ~FileObject() override { close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

int DescriptorOf(HANDLE file) {
  auto object = LookupHandleAs<FileObject>(file);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  return object->fd();
}

BOOL Fail() {
  SetLastError(ErrorFromErrno(errno));
  return FALSE;
}

bool SeekTo(int fd, long long distance, DWORD method, long long* position) {
  const int whence = method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : SEEK_SET;
  if (method > FILE_END) {
    errno = EINVAL;
    return false;
  }
  const off_t at = lseek(fd, static_cast<off_t>(distance), whence);
  if (at < 0) return false;
  *position = at;
  return true;
}

}  // namespace

int FileDescriptorOf(HANDLE file) {
  return DescriptorOf(file);
}

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD /*share*/, LPSECURITY_ATTRIBUTES /*security*/,
                   DWORD disposition, DWORD /*flags*/, HANDLE /*templateFile*/) {
  if (path == nullptr || *path == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const bool reading = (access & GENERIC_READ) != 0;
  const bool writing = (access & GENERIC_WRITE) != 0;
  int flags = O_CLOEXEC | (reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY);
  switch (disposition) {
    case CREATE_NEW:
      flags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      flags |= O_CREAT | O_TRUNC;
      break;
    case OPEN_EXISTING:
      break;
    case OPEN_ALWAYS:
      flags |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      flags |= O_TRUNC;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  const std::string native = PathToNative(path);
  struct stat before {};
  const bool existed = stat(native.c_str(), &before) == 0;
  // A folder, FIFO, device or socket is no file to the program.
  const int fd = OpenRegularFile(native.c_str(), flags, 0666);
  if (fd < 0) {
    SetLastError(errno == EEXIST  ? ERROR_FILE_EXISTS
                 : errno == ENXIO ? ERROR_ACCESS_DENIED
                                  : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // The platform reports an existing file met by CREATE_ALWAYS or OPEN_ALWAYS.
  SetLastError((disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) && existed ? ERROR_ALREADY_EXISTS
                                                                                       : ERROR_SUCCESS);
  return MakeHandle(std::make_shared<FileObject>(fd));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED /*overlapped*/) {
  if (read != nullptr) *read = 0;
  const int fd = DescriptorOf(file);
  if (fd < 0 || (buffer == nullptr && toRead > 0)) return FALSE;
  DWORD done = 0;
  while (done < toRead) {
    const ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, toRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail();
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (read != nullptr) *read = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED /*overlapped*/) {
  if (written != nullptr) *written = 0;
  const int fd = DescriptorOf(file);
  if (fd < 0 || (buffer == nullptr && toWrite > 0)) return FALSE;
  DWORD done = 0;
  while (done < toWrite) {
    const ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, toWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written != nullptr) *written = done;
      return Fail();
    }
    done += static_cast<DWORD>(n);
  }
  if (written != nullptr) *written = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
  const int fd = DescriptorOf(file);
  if (fd < 0) return INVALID_SET_FILE_POINTER;
  long long move = distance;
  if (distanceHigh != nullptr) {
    move = static_cast<long long>((static_cast<unsigned long long>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                  static_cast<DWORD>(distance));
  }
  long long position = 0;
  if (!SeekTo(fd, move, method, &position)) {
    Fail();
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(position >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position & 0xFFFFFFFF);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method) {
  const int fd = DescriptorOf(file);
  if (fd < 0) return FALSE;
  long long position = 0;
  if (!SeekTo(fd, distance.QuadPart, method, &position)) return Fail();
  if (newPosition != nullptr) newPosition->QuadPart = position;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  const int fd = DescriptorOf(file);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return INVALID_FILE_SIZE;
  const auto size = static_cast<unsigned long long>(st.st_size);
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
  return static_cast<DWORD>(size & 0xFFFFFFFF);
}

BOOL SetEndOfFile(HANDLE file) {
  const int fd = DescriptorOf(file);
  if (fd < 0) return FALSE;
  const off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0 || ftruncate(fd, at) != 0) return Fail();
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  const int fd = DescriptorOf(file);
  if (fd < 0) return FALSE;
  return fsync(fd) == 0 ? TRUE : Fail();
}

BOOL SetFileTime(HANDLE file, const FILETIME* /*created*/, const FILETIME* accessed,
                 const FILETIME* written) {
  const int fd = DescriptorOf(file);
  if (fd < 0) return FALSE;
  timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
  const FILETIME* given[2] = {accessed, written};
  for (int i = 0; i < 2; ++i) {
    if (given[i] == nullptr) continue;
    long ns = 0;
    times[i].tv_sec = static_cast<time_t>(UnixFromFileTime(*given[i], &ns));
    times[i].tv_nsec = ns;
  }
  return futimens(fd, times) == 0 ? TRUE : Fail();
}

BOOL GetFileTime(HANDLE file, LPFILETIME created, LPFILETIME accessed, LPFILETIME written) {
  const int fd = DescriptorOf(file);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return FALSE;
  if (created != nullptr) *created = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  if (accessed != nullptr) *accessed = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  if (written != nullptr) *written = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return TRUE;
}
