/*
 * Holds the system-independent file routines of the zip library: text helpers for the separator,
 * case and extension of backslash paths, folder creation, containment and link checks, and the
 * handle owner type. IsPathWithin, LinkBelow and SamePath compare paths only after FullPathOf and
 * find separators through zip_os::IsSeparator rather than a fixed backslash. LinkBelow can share
 * one TLinkFreeFolders set across calls for one folder, so folders already cleared are not queried
 * again. TZipFileHandle owns one native handle: moves hand it over and leave the source invalid,
 * and it is closed on destruction.
 */
#include "unzip/zip_file_routines.h"

#include <chrono>
#include <thread>

#include "base/exception.h"
#include "base/path.h"
#include "base/text.h"
#include "unzip/host_hooks.h"
#include "unzip/unzip_messages.h"
#include "unzip/zip_file_os.h"

namespace {

bool IsDirDelimiter(Char c) { return kPathSeparators.find(c) != StringView::npos; }

// ASCII only: 'b' (98) becomes 'B' (66), and every other character, accented letters included, is
// returned unchanged.
Char FoldAscii(Char c) { return (c >= u'a' && c <= u'z') ? Char(c - 32) : c; }

}  // namespace

int32_t AttributesToSet(int32_t attr) {
  const int32_t settable = attr & faSettableMask;
  // Example: 0x11 (read-only plus folder) gives 0x01, while 0x10 alone leaves no settable bit and
  // gives faNormal.
  return settable ? settable : faNormal;
}

// ---- Path and text routines ----

Char* ScanChar(Char* p, Char c) {
  // Delegates to the const overload, so both share one scan.
  return const_cast<Char*>(ScanChar(static_cast<const Char*>(p), c));
}

const Char* ScanChar(const Char* p, Char c) {
  if (!p) return nullptr;
  for (;; ++p) {
    // C is tested before the terminator, so scanning for NUL returns the terminator itself.
    if (*p == c) return p;
    if (*p == 0) return nullptr;
  }
}

int CompareNoCase(StringView a, StringView b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const Char ca = FoldAscii(a[i]);
    const Char cb = FoldAscii(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // Equal up to the shorter length, so the shorter sorts first: "ab" against "ABC" gives -1.
  return a.size() < b.size() ? -1 : 1;
}

String FileDirOf(StringView path) {
  const size_t start = FileNameStart(path);
  if (start == 0) return String();
  // A backslash after a name goes; one after the root or a drive stays.
  const size_t i = start - 1;
  size_t end = start;
  // Example: for "x\y\a", i indexes the backslash after "y", which is no delimiter, so the result
  // is "x\y"; for "\a", i is 0 and the backslash stays.
  if (path[i] == kBackslash && i > 0 && !IsDirDelimiter(path[i - 1])) end = i;
  return String(path.substr(0, end));
}

String FilePathOf(StringView path) {
  String dir = FileDirOf(path);
  AddTrailingSeparator(dir);
  return dir;
}

String FileExtOf(StringView path) { return String(ExtensionPart(path)); }

String FileNameOf(StringView path) { return String(FileNamePart(path)); }

String ReplaceExt(StringView path, StringView ext) {
  String out(WithoutExtension(path));
  out.append(ext);
  return out;
}

String DecodeUtf8Name(std::string_view bytes) { return FromUtf8(bytes); }

// ---- Folders and files ----

bool MakeDirs(const String& path) {
  if (path.empty())
    throw EInOutError(io_text::kCannotCreateDirectory, io_text::kCannotCreateDirectoryCode);
  String target = path;
  // Only one trailing backslash is dropped, and never from a one-character path.
  if (target.size() > 1 && target.back() == u'\\') target.pop_back();
  if (target.size() > kMaxPathLength) return false;
  if (FolderExists(target)) return true;
  // Each folder from the top down; the roots ("C:", "\\server", "") fail harmlessly.
  for (size_t i = 1; i < target.size(); ++i) {
    // Each first separator of a run marks the end of a prefix folder: "a\b\c" creates "a", then
    // "a\b"; doubled separators give no empty prefix.
    if (!zip_os::IsSeparator(target[i]) || zip_os::IsSeparator(target[i - 1])) continue;
    const String prefix = target.substr(0, i);
    if (!FolderExists(prefix)) zip_os::CreateOneFolder(prefix);
  }
  if (!FolderExists(target)) zip_os::CreateOneFolder(target);
  // Creation results are ignored; only the final existence check decides.
  return FolderExists(target);
}

bool IsPathWithin(const String& path, const String& folder) {
  const String f = FullPathOf(folder);
  const String p = FullPathOf(path);
  if (f.empty()) return false;
  // Something must follow the separator after Folder.
  const size_t rest = zip_os::IsSeparator(f.back()) ? f.size() : f.size() + 1;
  if (p.size() <= rest) return false;
  if (rest > f.size() && !zip_os::IsSeparator(p[f.size()])) return false;
  const StringView head(p.data(), f.size());
  return zip_os::NamesIgnoreCase() ? AnsiLowerCase(head) == AnsiLowerCase(f) : head == f;
}

bool LinkBelow(const String& folder, const String& path, bool lastPartToo,
               TLinkFreeFolders* known) {
  const String f = FullPathOf(folder);
  const String p = FullPathOf(path);
  if (f.empty() || p.empty()) return false;
  const size_t start = zip_os::IsSeparator(f.back()) ? f.size() : f.size() + 1;
  // Files of one folder follow each other: its own entry answers at once.
  if (known && !lastPartToo) {
    size_t last = p.size();
    while (last > start && !zip_os::IsSeparator(p[last - 1])) --last;
    // With "C:\f\a\b\x.txt" under "C:\f", last is 9, so a known "C:\f\a\b" answers False without
    // any system query.
    if (last > start && known->contains(StringView(p).substr(0, last - 1))) return false;
  }
  // Each part from the first one below Folder down to Path itself, while it exists.
  for (size_t i = start; i <= p.size(); ++i) {
    if (i < p.size() && !zip_os::IsSeparator(p[i])) continue;
    if (i == p.size() && !lastPartToo) break;
    // Skips the position right below Folder and runs of separators, which would give no new part.
    if (i == start || zip_os::IsSeparator(p[i - 1])) continue;
    String part = p.substr(0, i);
    if (known && known->contains(part)) continue;
    switch (zip_os::KindOfName(part)) {
      case zip_os::TNameKind::Link: return true;
      case zip_os::TNameKind::Missing: return false;  // nothing further down exists
      case zip_os::TNameKind::Other: break;
    }
    // Path itself may be a file; only folders are kept.
    if (known && i < p.size()) known->insert(std::move(part));
  }
  return false;
}

bool SamePath(const String& a, const String& b) {
  const String fa = FullPathOf(a);
  const String fb = FullPathOf(b);
  return zip_os::NamesIgnoreCase() ? AnsiLowerCase(fa) == AnsiLowerCase(fb) : fa == fb;
}

bool SetFileDosAge(const String& name, uint32_t dosDateTime) {
  // 0x41 asks for write access (bits 0-1 equal to 1) with sharing value 0x40; the handle closes
  // when h leaves scope.
  TZipFileHandle h = OpenFileHandle(name, 0x41);
  return h.Valid() && h.SetDosDateTime(dosDateTime);
}

void SleepMilliseconds(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool PumpMessages() {
  const TZipHostHooks& hooks = ZipHostHooks();
  // A host hook, when present, replaces the default pump.
  return hooks.PumpMessages ? hooks.PumpMessages() : DefaultPumpMessages();
}

// ---- TZipFileHandle ----

TZipFileHandle::~TZipFileHandle() { Close(); }

TZipFileHandle::TZipFileHandle(TZipFileHandle&& other) noexcept : handle_(other.handle_) {
  // The source is left invalid so its destructor does not close the handle now owned here.
  other.handle_ = InvalidNativeHandle();
}

TZipFileHandle& TZipFileHandle::operator=(TZipFileHandle&& other) noexcept {
  // The self-check keeps Close from shutting the handle that would be kept.
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = InvalidNativeHandle();
  }
  return *this;
}

void TZipFileHandle::Close() {
  if (Valid()) zip_os::CloseHandle(handle_);
  // Reset even when already invalid, so repeated Close calls do nothing more.
  handle_ = InvalidNativeHandle();
}
