/*
 * Carries out the os_file calls on a POSIX system. Every game name first goes through NativePath,
 * which cuts it at a zero byte, turns backslashes into slashes and places it with
 * game_folder::Locate, so the layout set by game_folder::Use decides which folder each call
 * touches. Opens of files go through OpenRegular, which checks the type on the descriptor itself;
 * the locks are flock locks and the process check uses kill. Most calls answer an empty placed
 * path with failure before any system call.
 */
#include "base/os/os_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "base/os/game_folder.h"

namespace os_file {

std::string NativePath(std::string_view name) {
  // find returns npos when there is no zero byte, and substr(0, npos) keeps the whole name; "a\0b"
  // becomes "a".
  std::string path(name.substr(0, name.find('\0')));
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return game_folder::Locate(path);
}

namespace {

// Opens path with flags and O_NONBLOCK, and keeps it only when it is a regular file (checked on
// the file opened, so a swap between a check and the open cannot slip by); -1 otherwise.
int OpenRegularNonBlocking(const std::string& path, int flags) {
  int fd;
  do {
    // The mode 0666 is narrowed by the process umask and only matters when the flags hold O_CREAT.
    fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The same, then back to blocking reads and writes: only the open had to be kept from waiting.
int OpenRegular(const std::string& path, int flags) {
  const int fd = OpenRegularNonBlocking(path, flags);
  // The status flags are read and written back with only O_NONBLOCK cleared, so the other flags
  // stay as opened.
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

int Open(std::string_view name, OpenMode mode) {
  std::string path = NativePath(name);
  if (path.empty()) return -1;
  // O_CLOEXEC in every mode keeps the descriptor out of any program this process starts with exec.
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::kCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case OpenMode::kOpenOrCreate: flags |= O_RDWR | O_CREAT; break;
    case OpenMode::kReadWriteExisting: flags |= O_RDWR; break;
    case OpenMode::kReadExisting: flags |= O_RDONLY; break;
    // No O_CREAT here: a missing file answers -1 instead of being created empty.
    case OpenMode::kWriteExisting: flags |= O_WRONLY | O_TRUNC; break;
  }
  // Departure: only regular files open. Without O_NONBLOCK the open of a named pipe waits for
  // a writer for ever; the type is checked on the file actually opened, so a swap between a
  // check and the open cannot slip by.
  return OpenRegular(path, flags);
}

int OpenPathForReading(const std::string& path) {
  // The path is opened as given, without NativePath: a command-line path is not placed in the
  // game's layout.
  return path.empty() ? -1 : OpenRegular(path, O_RDONLY | O_CLOEXEC);
}

int CreateExclusive(std::string_view name) {
  std::string path = NativePath(name);
  if (path.empty()) return -1;
  int fd;
  do {
    // O_CREAT with O_EXCL only succeeds by creating a new file, so no type check is needed
    // afterwards.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? -1 : fd;
}

bool Sync(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool SyncFolderOf(std::string_view name) {
  std::string path = NativePath(name);
  const size_t slash = path.rfind('/');
  // "saves/a.ini" gives "saves", "/a.ini" gives "/" (slash at 0), and "a.ini" without a slash
  // gives "." (the working folder).
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = Sync(fd);
  ::close(fd);
  return synced;
}

void Close(int fd) {
  if (fd >= 0) ::close(fd);
}

int64_t Read(int fd, void* destination, int64_t count) {
  int64_t done = 0;
  auto* at = static_cast<char*>(destination);
  while (done < count) {
    // A short read goes on from where it stopped. For example, with count 10 and 6 bytes left, the
    // first read gives 6 and the second gives 0 (the end), so 6 is returned. An error other than
    // EINTR ends the loop with the bytes done so far.
    ssize_t got = ::read(fd, at + done, static_cast<size_t>(count - done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += got;
  }
  return done;
}

int64_t Write(int fd, const void* source, int64_t count) {
  int64_t done = 0;
  const auto* at = static_cast<const char*>(source);
  while (done < count) {
    // Short writes are continued the same way; a zero or failed write ends the loop.
    ssize_t put = ::write(fd, at + done, static_cast<size_t>(count - done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += put;
  }
  return done;
}

int64_t Seek(int fd, int64_t offset, int whence) {
  // Any whence other than 0 or 1 is taken as the end, so 2 and 7 both seek from the end.
  int systemWhence = whence == 0 ? SEEK_SET : (whence == 1 ? SEEK_CUR : SEEK_END);
  off_t position = ::lseek(fd, static_cast<off_t>(offset), systemWhence);
  return position < 0 ? -1 : static_cast<int64_t>(position);
}

int64_t Size(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

bool Truncate(int fd, int64_t length) {
  return ::ftruncate(fd, static_cast<off_t>(length)) == 0;
}

}  // namespace os_file

namespace os_file {

bool MakeFolder(std::string_view name) {
  const std::string path = NativePath(name);
  if (path.empty()) return false;
  // 0777 is narrowed by the umask.
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  struct stat info;
  // EEXIST also comes when a file stands under the name; stat then tells whether a folder (or a
  // link to one) is there.
  return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string MakePrivateTempFolder(std::string_view prefix) {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; for prefix "varnex" the pattern is
  // "/tmp/varnexXXXXXX".
  std::string pattern = (base && *base ? std::string(base) : std::string("/tmp")) + "/";
  pattern.append(prefix).append("XXXXXX");
  // mkdtemp creates it with mode 0700: there is no moment in which others may enter it.
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

std::vector<std::string> FilesInFolder(std::string_view name) {
  std::vector<std::string> names;
  const std::string path = NativePath(name);
  DIR* folder = path.empty() ? nullptr : ::opendir(path.c_str());
  if (!folder) return names;
  // readdir also yields "." and "..", and these fail the regular-file test.
  while (const dirent* entry = ::readdir(folder)) {
    struct stat info;
    const std::string full = path + "/" + entry->d_name;
    // lstat does not follow links, so a link to a regular file is left out.
    if (::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.emplace_back(entry->d_name);
  }
  ::closedir(folder);
  return names;
}

}  // namespace os_file

namespace os_file {

int OpenLockFile(std::string_view name) {
  const std::string path = NativePath(name);
  if (path.empty()) return -1;
  // The descriptor stays nonblocking; it is only used for flock, which has its own LOCK_NB.
  return OpenRegularNonBlocking(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC);
}

bool WaitForLock(int fd, int waitMs) {
  // Polled rather than blocking, so that a copy stopped while holding the lock (a debugger, a
  // suspended terminal) cannot hold this one up for ever.
  constexpr int kPollMs = 5;
  // With waitMs 12, tries come at waited 0, 5, 10 and 15, and the fourth failure returns false;
  // waitMs 0 gives a single try.
  for (int waited = 0;; waited += kPollMs) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    // EINTR counts like a held lock: the loop sleeps and tries again within the same wait.
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (waited >= waitMs) return false;
    const timespec pause{0, kPollMs * 1000000L};
    ::nanosleep(&pause, nullptr);
  }
}

bool Link(std::string_view existing, std::string_view newName) {
  const std::string from = NativePath(existing);
  const std::string to = NativePath(newName);
  // link fails when newName already exists; it never replaces.
  return !from.empty() && !to.empty() && ::link(from.c_str(), to.c_str()) == 0;
}

Entry Look(std::string_view name) {
  Entry entry;
  const std::string path = NativePath(name);
  struct stat info;
  // stat follows links, so a link leading nowhere answers kMissing, unlike NameTaken.
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return entry;
  if (S_ISDIR(info.st_mode)) {
    entry.kind = Kind::kFolder;
  } else if (S_ISREG(info.st_mode)) {
    entry.kind = Kind::kFile;
    // Only a regular file gets a size; folders and other entries keep -1.
    entry.size = static_cast<int64_t>(info.st_size);
  } else {
    entry.kind = Kind::kOther;
  }
  return entry;
}

bool Remove(std::string_view name) {
  const std::string path = NativePath(name);
  // unlink refuses folders, so a folder's name answers false.
  return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool Rename(std::string_view from, std::string_view to) {
  const std::string source = NativePath(from);
  const std::string target = NativePath(to);
  return !source.empty() && !target.empty() && ::rename(source.c_str(), target.c_str()) == 0;
}

bool NameTaken(std::string_view name) {
  const std::string path = NativePath(name);
  struct stat info;
  // lstat answers for the name itself, so a dangling link counts as taken.
  return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

int64_t ProcessId() { return static_cast<int64_t>(::getpid()); }

bool ProcessRuns(int64_t id) {
  // The round trip through pid_t turns away ids it cannot hold; with a 32-bit pid_t, 2^32+5 would
  // otherwise wrap to 5.
  if (id <= 0 || static_cast<int64_t>(static_cast<pid_t>(id)) != id) return false;
  // EPERM: it runs, under another user.
  return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

int64_t FreeBytesBeside(std::string_view name) {
  std::string path = NativePath(name);
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  struct statvfs info;
  if (path.empty() || ::statvfs(folder.c_str(), &info) != 0) return -1;
  // f_bavail counts units of f_frsize; f_bsize is used when f_frsize is reported as 0.
  const unsigned long long unit = info.f_frsize ? info.f_frsize : info.f_bsize;
  const unsigned long long bytes = static_cast<unsigned long long>(info.f_bavail) * unit;
  // A product above INT64_MAX is capped so that it does not turn negative.
  return bytes > static_cast<unsigned long long>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(bytes);
}

bool TryLock(int fd) {
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}


bool Copy(std::string_view source, std::string_view target) {
  const std::string from = NativePath(source);
  const std::string to = NativePath(target);
  if (from.empty() || to.empty()) return false;
  std::error_code error;
  // The error_code overload reports failure through error rather than by throwing.
  const bool copied =
      std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  return copied && !error;
}

std::string LinkedFile(std::string_view name) {
  const std::string path = NativePath(name);
  struct stat info;
  // lstat checks that the name itself is a link before realpath resolves the whole chain.
  if (path.empty() || ::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return "";
  // realpath with nullptr returns a malloc'd buffer, and unique_ptr frees it on every return
  // below.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  // The final target must be a regular file; a link to a folder answers "".
  if (!resolved || ::stat(resolved.get(), &info) != 0 || !S_ISREG(info.st_mode)) return "";
  return resolved.get();
}

}  // namespace os_file
