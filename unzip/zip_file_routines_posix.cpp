// POSIX side of the zip file routines. Backslashes in names become '/'.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "unzip/host_hooks.h"
#include "unzip/zip_file_os.h"
#include "unzip/zip_file_routines.h"

namespace {

// A backslash byte is never part of a longer UTF-8 sequence, so it is mapped after encoding.
std::string Native(const String& name) {
  // Every name handed to a system call in this file goes through here, so a name read with
  // backslashes still reaches the right place, for example "dir\\a.txt" opens "dir/a.txt".
  std::string native = ToUtf8(name);
  for (char& c : native)
    if (c == '\\') c = '/';
  return native;
}

// Links are followed, so a link counts by its target. An empty name is refused without a call and
// so reads as absent.
bool StatOf(const String& name, struct stat& st) {
  return !name.empty() && ::stat(Native(name).c_str(), &st) == 0;
}

// The name itself, a link not followed.
bool LstatOf(const String& name, struct stat& st) {
  return !name.empty() && ::lstat(Native(name).c_str(), &st) == 0;
}

// Packs the local time into a DOS value: the date goes in the high 16 bits and the time in the low
// 16, with seconds halved. For 2024-03-15 10:30:45 the date is (44<<9)|(3<<5)|15 = 22639 and the
// time is 22|(30<<5)|(10<<11) = 21462.
int32_t DosFromTime(time_t t) {
  struct tm tm {};
  if (!localtime_r(&t, &tm)) return -1;
  const int year = tm.tm_year + 1900;
  // The year field has 7 bits, holding 0..127 after 1980, so any time outside 1980..2107 gives -1.
  if (year < 1980 || year > 2107) return -1;
  const uint32_t date = uint32_t(tm.tm_mday) | (uint32_t(tm.tm_mon + 1) << 5) |
                        (uint32_t(year - 1980) << 9);
  const uint32_t time = uint32_t(tm.tm_sec / 2) | (uint32_t(tm.tm_min) << 5) |
                        (uint32_t(tm.tm_hour) << 11);
  return int32_t((date << 16) | time);
}

// The permission bits of a file of Mode given the attributes Attr: read-only takes
// every write bit away, otherwise the owner may write.
mode_t WritableMode(mode_t mode, int32_t attr) {
  // Keeps only the permission, set-id and sticky bits and drops the file type. For example 0644
  // becomes 0444 when read-only and stays 0644 otherwise, and 0444 becomes 0644 when writable.
  mode &= 07777;
  return (AttributesToSet(attr) & faReadOnly) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
}

// The time of a local date and time. mktime would read the zone file again at every
// call; localtime_r reads it once. The offset is taken at the first guess, then at
// the time it gives, which settles times next to a change of offset.
time_t TimeOfLocal(struct tm tm) {
  tm.tm_isdst = 0;
  // timegm normalises the fields and reads them as if they were UTC.
  const time_t asUtc = ::timegm(&tm);
  if (asUtc == time_t(-1)) return time_t(-1);
  time_t t = asUtc;
  for (int pass = 0; pass < 2; ++pass) {
    struct tm local {};
    if (!localtime_r(&t, &local)) return time_t(-1);
    // In a zone at UTC+1, a local 12:00 gives 11:00Z on the first pass. The second pass takes the
    // offset at 11:00Z, which changes the result only when an offset change lies between the two.
    t = asUtc - local.tm_gmtoff;
  }
  return t;
}

}  // namespace

namespace zip_os {
// Creates a single level with 0777, narrowed by the umask. It fails if the name already exists or
// its parent is missing.
bool CreateOneFolder(const String& path) { return ::mkdir(Native(path).c_str(), 0777) == 0; }
bool NamesIgnoreCase() { return false; }
bool IsSeparator(Char c) { return c == u'/' || c == u'\\'; }
TNameKind KindOfName(const String& name) {
  struct stat st;
  // lstat looks at the link itself, so a dangling link is reported as Link, not Missing.
  if (!LstatOf(name, st)) return TNameKind::Missing;
  return S_ISLNK(st.st_mode) ? TNameKind::Link : TNameKind::Other;
}
// The handle holds a file descriptor.
void CloseHandle(NativeHandle handle) { ::close(int(handle)); }
}  // namespace zip_os

// Unlike Native, this stays in String form and is not encoded.
String HostFileName(const String& name) {
  String out = name;
  for (Char& c : out)
    if (c == u'\\') c = u'/';
  return out;
}

// stat follows links, so a link to a directory qualifies. X_OK on a directory is search
// permission, which changing into it needs.
bool CanChangeDir(const String& path) {
  struct stat st;
  return StatOf(path, st) && S_ISDIR(st.st_mode) && ::access(Native(path).c_str(), X_OK) == 0;
}

bool FolderExists(const String& path) {
  struct stat st;
  return StatOf(path, st) && S_ISDIR(st.st_mode);
}

// Any non-directory counts, devices and pipes included. A dangling link fails stat and is not
// found.
bool FileFound(const String& name) {
  struct stat st;
  return StatOf(name, st) && !S_ISDIR(st.st_mode);
}

// unlink removes a link itself, not its target.
bool RemoveFile(const String& name) { return !name.empty() && ::unlink(Native(name).c_str()) == 0; }

namespace {

// st comes from lstat, so a link is reported as faArchive and never as read-only. Only a name
// whose last part starts with '.' is hidden, for example "/a/.cfg" but not "." or "..".
int32_t AttributesOf(const String& name, const struct stat& st) {
  int32_t attr = S_ISDIR(st.st_mode) ? faDirectory : faArchive;
  if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
  const String base = FileNameOf(HostFileName(name));
  if (!base.empty() && base[0] == u'.' && base != u"." && base != u"..") attr |= faHidden;
  return attr;
}

}  // namespace

int32_t GetAttributes(const String& name) {
  struct stat st;
  return LstatOf(name, st) ? AttributesOf(name, st) : -1;
}

// When the name is missing, the default look is returned unchanged.
TNameLook LookAtName(const String& name) {
  TNameLook look;
  struct stat st;
  if (!LstatOf(name, st)) return look;
  look.Attributes = AttributesOf(name, st);
  look.Identity = TFileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino)};
  return look;
}

// The result is 0 or an errno value. Directories, links and other non-regular entries are left
// alone and report 0.
int32_t SetAttributes(const String& name, int32_t attr) {
  struct stat st;
  if (!LstatOf(name, st)) return errno ? errno : ENOENT;
  if (!S_ISREG(st.st_mode)) return 0;
  // Not followed: a file that became a link since the look-up is refused.
  return ::fchmodat(AT_FDCWD, Native(name).c_str(), WritableMode(st.st_mode, attr),
                    AT_SYMLINK_NOFOLLOW) == 0
             ? 0
             : errno;
}

// Links are followed. The result is -1 for a missing name, a directory, or a time outside the DOS
// range.
int32_t FileDosAge(const String& name) {
  struct stat st;
  if (!StatOf(name, st) || S_ISDIR(st.st_mode)) return -1;
  return DosFromTime(st.st_mtime);
}

// rename replaces an existing target in one step and fails across file systems.
bool MoveFileOver(const String& from, const String& to) {
  return !from.empty() && !to.empty() && ::rename(Native(from).c_str(), Native(to).c_str()) == 0;
}

// A rename needs no write permission on the file it replaces.
bool MoveFileOverReadOnly(const String& from, const String& to) { return MoveFileOver(from, to); }

// RENAME_NOREPLACE makes the check for a taken name and the move one step, so an existing target
// is never overwritten.
TMoveResult MoveFileNoReplace(const String& from, const String& to) {
  if (from.empty() || to.empty()) return TMoveResult::Failed;
  const std::string f = Native(from), t = Native(to);
  if (::renameat2(AT_FDCWD, f.c_str(), AT_FDCWD, t.c_str(), RENAME_NOREPLACE) == 0)
    return TMoveResult::Moved;
  if (errno == EEXIST) return TMoveResult::NameTaken;
  // Only the errors that mean the flag or the call is not supported lead to the link-and-unlink
  // way. Any other failure is final.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return TMoveResult::Failed;
  // A file system without it: a new link cannot take an existing name either.
  if (::link(f.c_str(), t.c_str()) != 0)
    return errno == EEXIST ? TMoveResult::NameTaken : TMoveResult::Failed;
  ::unlink(f.c_str());
  return TMoveResult::Moved;
}

// identity is zeroed first, so a failure leaves it empty. stat follows links, whereas LookAtName
// uses lstat and sees the link itself.
bool FileIdentityOf(const String& name, TFileIdentity& identity) {
  identity = TFileIdentity();
  struct stat st;
  if (!StatOf(name, st)) return false;
  identity.Volume = uint64_t(st.st_dev);
  identity.File = uint64_t(st.st_ino);
  return true;
}

std::vector<String> NamesInFolder(const String& folder) {
  std::vector<String> names;
  if (folder.empty()) return names;
  // The unique_ptr closes the directory on every return path.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(Native(folder).c_str()), ::closedir);
  if (!dir) return names;
  // Names come in the order readdir gives them, unsorted. A read error ends the loop just as the
  // end of the directory does.
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string_view n(e->d_name);
    if (n != "." && n != "..") names.push_back(FromUtf8(n));
  }
  return names;
}

namespace {

// The host form of an absolute name with no empty, "." or ".." part, which is its own
// full form; nothing when it is not one. One pass: every extracted file asks for several.
std::optional<String> PlainAbsoluteForm(const String& name) {
  // "\\a\\b" gives "/a/b". "/a//b", "/a/" (empty last part), "/a/./b" and a lone "/" give nothing,
  // while "/..x" is accepted.
  if (name.size() < 2 || !zip_os::IsSeparator(name[0])) return std::nullopt;
  // Prefilled with '/', so separator positions need no write.
  String out(name.size(), u'/');
  size_t partStart = 1;
  // i runs up to size itself, so the last part is checked too.
  for (size_t i = 1; i <= name.size(); ++i) {
    if (i < name.size() && !zip_os::IsSeparator(name[i])) {
      out[i] = name[i];
      continue;
    }
    const size_t length = i - partStart;
    if (length == 0) return std::nullopt;
    if (name[partStart] == u'.' && (length == 1 || (length == 2 && name[partStart + 1] == u'.')))
      return std::nullopt;
    partStart = i + 1;
  }
  return out;
}

}  // namespace

// Works only on the text: links are not resolved, unlike RealPathOf. An empty String means the
// working folder could not be read.
String FullPathOf(const String& path) {
  if (std::optional<String> plain = PlainAbsoluteForm(path)) return std::move(*plain);
  String p = HostFileName(path);
  if (p.empty() || p[0] != u'/') {
    std::vector<char> buf(4096);
    // The buffer doubles from 4096 bytes. Once a 2 MiB buffer also fails, the size is over 1 MiB
    // and the empty result is returned.
    while (!::getcwd(buf.data(), buf.size())) {
      if (errno != ERANGE || buf.size() > (1u << 20)) return String();
      buf.resize(buf.size() * 2);
    }
    p = FromUtf8(buf.data()) + u"/" + p;
  }
  // Each part is appended after a '/'; ".." cuts the last one off again.
  String out;
  out.reserve(p.size());
  // With working folder "/home/u" and "x/../y/./z", the parts give "/home/u/y/z". A ".." at the
  // root finds no '/' and is dropped, and the result is "/" when no part remains.
  for (size_t start = 0; start <= p.size();) {
    size_t end = p.find(u'/', start);
    if (end == String::npos) end = p.size();
    const StringView part(p.data() + start, end - start);
    if (part == u"..") {
      const size_t last = out.rfind(u'/');
      if (last != String::npos) out.resize(last);
    } else if (!part.empty() && part != u".") {
      out.push_back(u'/');
      out.append(part);
    }
    start = end + 1;
  }
  return out.empty() ? String(u"/") : out;
}

bool FileStampOf(NativeHandle handle, TFileStamp& stamp) {
  stamp = TFileStamp();
  struct stat st;
  if (::fstat(int(handle), &st) != 0) return false;
  // The time is in nanoseconds since the epoch, built from the seconds and the nanosecond part of
  // st_mtim.
  stamp.ModTime = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.Size = int64_t(st.st_size);
  return true;
}

String RealPathOf(const String& name) {
  if (name.empty()) return String();
  // A null buffer makes realpath allocate the result, which is freed below. Links are resolved,
  // and any missing part fails.
  char* real = ::realpath(Native(name).c_str(), nullptr);
  if (!real) return String();
  const String result = FromUtf8(real);
  std::free(real);
  return result;
}

bool SyncFileToDisk(NativeHandle handle) { return ::fsync(int(handle)) == 0; }

// Both answers are fixed on this side.
bool IsRemovableDrive(const String&) { return false; }

String GetVolumeLabel(const String&) { return String(); }

// Unpacks the DOS value into local time. 22639<<16|21462 gives 2024-03-15 10:30:44, since only
// even seconds are stored. tm_year counts from 1900, hence the added 80.
bool TZipFileHandle::SetDosDateTime(uint32_t dosDateTime) {
  if (!Valid()) return false;
  struct tm tm {};
  tm.tm_sec = int((dosDateTime & 0x1F) * 2);
  tm.tm_min = int((dosDateTime >> 5) & 0x3F);
  tm.tm_hour = int((dosDateTime >> 11) & 0x1F);
  tm.tm_mday = int((dosDateTime >> 16) & 0x1F);
  tm.tm_mon = int((dosDateTime >> 21) & 0x0F) - 1;
  tm.tm_year = int((dosDateTime >> 25) & 0x7F) + 80;
  const time_t t = TimeOfLocal(tm);
  if (t == time_t(-1)) return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT leaves the access time as it is, so only the modification time changes.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = t;
  times[1].tv_nsec = 0;
  return ::futimens(int(handle_), times) == 0;
}

// Returns 0 or an errno value. Directories are skipped, and fchmod is called only when the mode
// would really change.
int32_t TZipFileHandle::SetAttributes(int32_t attr) {
  struct stat st;
  if (!Valid() || ::fstat(int(handle_), &st) != 0) return errno ? errno : EBADF;
  if (S_ISDIR(st.st_mode)) return 0;
  const mode_t mode = WritableMode(st.st_mode, attr);
  if (mode == (st.st_mode & 07777)) return 0;
  return ::fchmod(int(handle_), mode) == 0 ? 0 : errno;
}

// The low two bits select read (0), write (1) or read/write (2), and 3 is refused. Share bits up
// to 0x40 are accepted but not used here, and any other bit is refused. Without O_CREAT, only an
// existing file opens.
TZipFileHandle OpenFileHandle(const String& name, int32_t mode) {
  const int32_t access = mode & 0x03;
  const int32_t share = mode & 0xF0;
  if ((mode & ~0xF3) != 0 || access == 3 || share > 0x40 || name.empty()) return TZipFileHandle();
  const int flags = (access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR) | O_CLOEXEC;
  int fd;
  do {
    fd = ::open(Native(name).c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  TZipFileHandle h{NativeHandle(fd)};
  struct stat st;
  // A directory can be opened read-only, so it is closed here and the call reports no handle.
  if (h.Valid() && (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) h.Close();
  return h;
}

String LowerCaseOf(StringView s) { return AnsiLowerCase(s); }

bool DefaultPumpMessages() { return false; }

int32_t DefaultPrompt(const String&, const String&, uint32_t flags) { return DecliningAnswer(flags); }
