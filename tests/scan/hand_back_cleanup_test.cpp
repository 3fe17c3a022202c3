/*
 * Tests CleanUpSetupFiles and DeleteTopLevelFiles on real folder trees under Wine. Each case
 * builds its files in the Windows temporary folder or in a scratch folder, sometimes with links
 * made by the host, then runs the cleanup. Tree then gives a sorted listing, and the test compares
 * that listing with the expected text. RunHostUntil runs host commands and polls for their effect,
 * because no process handle comes back to wait on. HostRemover removes each built tree through the
 * host when its scope ends. FreshUpdateFolder keeps a process-wide counter so that no two calls
 * give the same name.
 */
#include "scan/update_cleanup.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/win_directory.h"
#include "base/win_handle.h"
#include "base/win_string.h"
#include "tests/testlib/test_paths.h"

namespace {

// Used by every case whose setup file nobody holds open.
const TCleanUpTiming kNoWait{0, 10, 20};

// Runs a host (Unix) program under Wine and waits until Done holds. Wine gives no process
// handle for a host program (CreateProcessW succeeds with a null one), so what the program
// does is the only thing there is to wait for.
void RunHostUntil(const std::string& commandLine, const std::function<bool()>& done) {
  // CreateProcessW may write into its command line, so it gets a writable wide copy.
  String line = FromUtf8(commandLine);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, W(line.data()), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &si, &pi))
      << commandLine;
  UniqueHandle process(pi.hProcess), thread(pi.hThread);
  // The deadline is 10000 ms from now, polled every 5 ms. ASSERT_LT only returns from this helper,
  // so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the case.
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (!done()) {
    ASSERT_LT(GetTickCount64(), deadline) << commandLine << ": no effect in 10 s";
    Sleep(5);
  }
}

bool NameExists(const String& path) { return FileAttributesOf(path) != INVALID_FILE_ATTRIBUTES; }

// The host path of a Windows path, when running under Wine; empty elsewhere.
std::string HostPathOf(const String& path) {
  using Fn = char*(CDECL*)(const wchar_t*);
  // The lookup is made at run time. Where kernel32 has no such export, fn is null and the result
  // is empty, and the first test then skips.
  const auto fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
  if (!fn) return std::string();
  char* unix = fn(W(path));
  if (!unix) return std::string();
  std::string result(unix);
  // The host path comes from the process heap, so it is copied first and then freed with HeapFree.
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

void MakeFile(const String& path, bool readOnly = false) {
  // CREATE_ALWAYS truncates any earlier file. A failed ASSERT returns from this helper only.
  UniqueFileHandle h(CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(h) << ToUtf8(path);
  DWORD done = 0;
  WriteFile(h.get(), "data", 4, &done, nullptr);
  // The handle is closed before the read-only bit is set.
  h.reset();
  if (readOnly) SetFileAttributesW(W(path), FILE_ATTRIBUTE_READONLY);
}

// Every entry under root, relative, sorted; links are listed, not entered.
void ListTree(const String& root, const String& prefix, std::vector<std::string>& out) {
  WIN32_FIND_DATAW found{};
  UniqueFindHandle search(FindFirstFileW(W(root + u"\\*"), &found));
  // A missing or unreadable root gives no handle, and nothing is added.
  if (!search) return;
  do {
    const String name = FromW(found.cFileName);
    if (name == u"." || name == u"..") continue;
    // Entries carry their relative prefix, for example "keep\\x.txt" below a subfolder "keep".
    out.push_back(ToUtf8(prefix + name));
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      ListTree(root + u"\\" + name, prefix + name + u"\\", out);
  } while (FindNextFileW(search.get(), &found));
}

std::string Tree(const String& root) {
  // "<gone>" tells a removed root apart from an empty one, which gives "".
  if (GetFileAttributesW(W(root)) == INVALID_FILE_ATTRIBUTES) return "<gone>";
  std::vector<std::string> entries;
  ListTree(root, u"", entries);
  // FindFirstFileW returns entries in no set order. Sorting makes the joined string comparable,
  // for example "keep;keep\\x.txt;".
  std::sort(entries.begin(), entries.end());
  std::string out;
  for (const std::string& e : entries) out += e + ";";
  return out;
}

String ShortPath(const String& path) {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD n = GetShortPathNameW(W(path), buffer, MAX_PATH);
  // If the call fails (0), or the buffer is too small (n is MAX_PATH or more), the long path is
  // returned unchanged.
  return n && n < MAX_PATH ? FromW(buffer, n) : path;
}

// A fresh update-folder name under the temporary folder, unique to this process.
String FreshUpdateFolder(const String& temp) {
  // The process id keeps names apart between test processes, and the counter keeps them apart
  // within one process. Example: with pid 1234, the third call gives temp + "vq1012343tmp".
  static int counter = 0;
  return temp + u"vq10" + FromAscii(std::to_string(GetCurrentProcessId())) +
         FromAscii(std::to_string(++counter)) + u"tmp";
}

// A link made by the host at Link, to Target.
void MakeHostLink(const String& target, const String& link) {
  // Both host paths are quoted so that spaces survive. The wait ends once the link's name is
  // visible from Windows.
  RunHostUntil("/bin/ln -s \"" + HostPathOf(target) + "\" \"" + HostPathOf(link) + "\"",
               [&] { return NameExists(link); });
}

// Removes what a case built, through the host so that no link is ever followed.
class HostRemover {
public:
  void Add(const String& path) { paths_.push_back(path); }
  // Paths are removed in the order they were added, and each removal waits until the name is gone.
  // Off Wine, HostPathOf is empty and nothing is removed.
  ~HostRemover() {
    for (const String& path : paths_) {
      const std::string host = HostPathOf(path);
      if (!host.empty())
        RunHostUntil("/bin/rm -rf \"" + host + "\"", [&] { return !NameExists(path); });
    }
  }

private:
  std::vector<String> paths_;
};

}  // namespace

TEST(UpdateCleanUp, CleansOnlyAnUpdateFolderUnderTheTemporaryFolder) {
  const String temp = WindowsTempFolder();
  ASSERT_FALSE(temp.empty());
  ASSERT_EQ(temp.back(), u'\\');
  ScratchDir scratch("update_cleanup_trees");
  // Host links and host removal both need a host path for the scratch folder.
  if (HostPathOf(scratch.Path()).empty()) GTEST_SKIP() << "links need the host under Wine";

  enum Place { kTemp, kElsewhere };
  struct Case {
    const char* name;
    Place place;
    std::vector<String> files;     // relative to the folder; "Files\\x" creates Files
    std::vector<String> readOnly;  // files made read-only
    std::vector<String> folders;
    bool filesIsLink;   // "Files" links to a folder outside holding "precious.txt"
    bool folderIsLink;  // the folder itself links to one outside
    String setup;       // the setup program named on the command line
    std::string remains;
    bool shortNames = false;  // the setup path and the temporary folder in 8.3 form
  } cases[] = {
      {"update folder", kTemp,
       {u"Update_Quorlix.exe", u"_vqupdate.exe", u"Files\\Quorlix.exe", u"Files\\Quorlix.chm"},
       {}, {u"Files"}, false, false, u"Update_Quorlix.exe", "<gone>"},
      {"distribution folder", kElsewhere,
       {u"_setup.exe", u"readme.txt", u"Files\\Quorlix.exe"}, {}, {u"Files"}, false, false,
       u"_setup.exe", "Files;Files\\Quorlix.exe;readme.txt;"},
      {"other subfolder stays", kTemp, {u"Update_Quorlix.exe", u"y.txt", u"keep\\x.txt"}, {},
       {u"keep"}, false, false, u"Update_Quorlix.exe", "keep;keep\\x.txt;"},
      {"read-only file stays", kTemp,
       {u"Update_Quorlix.exe", u"Files\\a.txt", u"Files\\ro.dll", u"b.txt"}, {u"Files\\ro.dll"},
       {u"Files"}, false, false, u"Update_Quorlix.exe", "Files;Files\\ro.dll;"},
      {"payload folder is a link", kTemp, {u"Update_Quorlix.exe", u"b.txt"}, {}, {}, true, false,
       u"Update_Quorlix.exe", "Files;"},
      {"update folder is a link", kTemp, {u"Update_Quorlix.exe", u"b.txt"}, {}, {}, false, true,
       u"Update_Quorlix.exe", "b.txt;"},
      {"not a program file", kTemp, {u"notes.txt", u"b.txt"}, {}, {}, false, false, u"notes.txt",
       "b.txt;notes.txt;"},
      {"setup program already gone", kTemp, {u"b.txt", u"Files\\a.txt"}, {}, {u"Files"}, false,
       false, u"Update_Quorlix.exe", "<gone>"},
      {"short names", kTemp, {u"Update_Quorlix.exe", u"Files\\a.txt"}, {}, {u"Files"}, false,
       false, u"Update_Quorlix.exe", "<gone>", true},
  };
  // n numbers the outside, linked and distribution folders of each case under scratch, so no two
  // cases share them.
  int n = 0;
  for (const Case& c : cases) {
    // Declared in the loop, so each case's tree is removed at the end of its iteration, after the
    // checks.
    HostRemover remover;
    const String outside = scratch / FromAscii("outside" + std::to_string(++n));
    ASSERT_TRUE(CreateDirectoryW(W(outside), nullptr));
    MakeFile(outside + u"\\precious.txt");
    // A distribution folder has the same name pattern as an update folder but lies outside the
    // temporary folder, so only its place differs.
    const String folder = c.place == kTemp ? FreshUpdateFolder(temp)
                                           : scratch / FromAscii("vq10" + std::to_string(n) + "tmp");
    remover.Add(folder);
    String content = folder;  // where the files go
    // The folder name becomes a host link to content, and the files go into content through that
    // link.
    if (c.folderIsLink) {
      content = scratch / FromAscii("linked" + std::to_string(n));
      ASSERT_TRUE(CreateDirectoryW(W(content), nullptr));
      ASSERT_NO_FATAL_FAILURE(MakeHostLink(content, folder));
    } else {
      ASSERT_TRUE(CreateDirectoryW(W(folder), nullptr));
    }
    for (const String& d : c.folders) ASSERT_TRUE(CreateDirectoryW(W(content + u"\\" + d), nullptr));
    // Files is a link to outside, whose precious.txt must survive the cleanup.
    if (c.filesIsLink) ASSERT_NO_FATAL_FAILURE(MakeHostLink(outside, content + u"\\Files"));
    for (const String& f : c.files)
      MakeFile(content + u"\\" + f,
               std::find(c.readOnly.begin(), c.readOnly.end(), f) != c.readOnly.end());

    // The setup path runs through the folder name, which is the link itself when folderIsLink is
    // set.
    String setupPath = folder + u"\\" + c.setup;
    String tempPath = temp;
    if (c.shortNames) {
      setupPath = ShortPath(setupPath);
      tempPath = ShortPath(temp);
      // A path without '~' would mean no short form was made, and the case would test long names
      // only.
      ASSERT_NE(setupPath.find(u'~'), String::npos) << ToUtf8(setupPath);
    }
    CleanUpSetupFiles(setupPath, tempPath, kNoWait);

    EXPECT_EQ(Tree(content == folder ? folder : content), c.remains) << c.name;
    // Whatever linked to it, outside must still hold exactly its one file.
    EXPECT_EQ(Tree(outside), "precious.txt;") << c.name;
    for (const String& f : c.readOnly) SetFileAttributesW(W(content + u"\\" + f), FILE_ATTRIBUTE_NORMAL);
  }
}

// The argument is judged as given: a relative name would be resolved against whatever
// folder the program happens to start in.
TEST(UpdateCleanUp, ARelativeSetupPathDeletesNothing) {
  const String temp = WindowsTempFolder();
  HostRemover remover;
  const String folder = FreshUpdateFolder(temp);
  remover.Add(folder);
  ASSERT_TRUE(CreateDirectoryW(W(folder), nullptr));
  MakeFile(folder + u"\\tool.exe");
  MakeFile(folder + u"\\other.txt");
  // The current folder is saved and moved into the update folder, so that each relative form would
  // resolve to tool.exe there.
  wchar_t previous[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(W(folder)));
  const String drive = folder.substr(0, 2);  // "X:"
  // The forms are a bare name, a drive-relative name, a dot-relative name, and a parent-relative
  // name back into the same folder. Each form must leave both files in place.
  for (const String& path : {String(u"tool.exe"), drive + u"tool.exe", String(u".\\tool.exe"),
                             String(u"..\\") + folder.substr(folder.rfind(u'\\') + 1) +
                                 u"\\tool.exe"}) {
    CleanUpSetupFiles(path, temp, kNoWait);
    EXPECT_EQ(Tree(folder), "other.txt;tool.exe;") << ToUtf8(path);
  }
  SetCurrentDirectoryW(previous);
}

TEST(UpdateCleanUp, WaitsForASetupProgramStillEnding) {
  const String temp = WindowsTempFolder();
  // Declared outside the loop, so both cases' folders are removed when the test ends.
  HostRemover remover;
  struct Case {
    const char* name;
    int attempts;
    std::string remains;
  } cases[] = {
      {"released during the retries", 20, "<gone>"},
      {"still held after the last try", 1, "Update_Quorlix.exe;"},
  };
  for (const Case& c : cases) {
    const String folder = FreshUpdateFolder(temp);
    remover.Add(folder);
    ASSERT_TRUE(CreateDirectoryW(W(folder), nullptr));
    const String setup = folder + u"\\Update_Quorlix.exe";
    MakeFile(setup);
    // Open without sharing deletion, as a program still running holds its file.
    UniqueFileHandle held(CreateFileW(W(setup), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    ASSERT_FALSE(DeleteFileW(W(setup)));
    std::atomic<bool> done{false};
    // The releaser closes the handle after at most 30 sleeps of 10 ms, or sooner once done is set.
    // main reads held again only after join.
    std::thread releaser([&] {
      for (int i = 0; i < 30 && !done; ++i) Sleep(10);
      held.reset();
    });
    // With 20 attempts the release happens while the retries go on, and the folder goes. With one
    // attempt the cleanup returns first and the setup file stays.
    CleanUpSetupFiles(setup, temp, TCleanUpTiming{0, c.attempts, 50});
    // Setting done ends the releaser's wait early in the case where the cleanup has already given
    // up.
    done = true;
    releaser.join();
    EXPECT_EQ(Tree(folder), c.remains) << c.name;
  }
}

TEST(UpdateCleanUp, DeleteTopLevelFilesKeepsFoldersAndRemovesOnlyAnEmptiedFolder) {
  ScratchDir scratch("update_cleanup_top_level");
  const String dir = scratch / u"d";
  ASSERT_TRUE(CreateDirectoryW(W(dir), nullptr));
  ASSERT_TRUE(CreateDirectoryW(W(dir + u"\\sub"), nullptr));
  MakeFile(dir + u"\\a.txt");
  MakeFile(dir + u"\\.hidden");
  // Hidden and system bits do not protect a top-level file from deletion.
  SetFileAttributesW(W(dir + u"\\.hidden"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  MakeFile(dir + u"\\sub\\deep.txt");
  DeleteTopLevelFiles(dir);  // no trailing backslash
  EXPECT_EQ(Tree(dir), "sub;sub\\deep.txt;");
  // sub loses deep.txt and, now empty, is removed itself. d is then empty as well and goes too. In
  // the other order, d would still hold sub and would stay.
  DeleteTopLevelFiles(dir + u"\\sub\\");
  DeleteTopLevelFiles(dir + u"\\");
  EXPECT_EQ(Tree(dir), "<gone>");
}
