/*
 * Tests of the platform layer: plain and background file copies, temporary file names,
 * memory-mapped files, whole-file views, bounded formatting, error texts and locale selection.
 * File tests share a fixture that makes a fresh temporary directory for each test and removes it
 * afterwards, so a test can check the directory's exact listing. Failure paths come from real
 * system conditions: missing files, directories, FIFOs, device nodes, hard links, and a child
 * process with a file-size limit.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "koyo/platform/FileCopy.h"
#include "koyo/platform/FileView.h"
#include "koyo/platform/Files.h"
#include "koyo/platform/Format.h"
#include "koyo/platform/Locale.h"
#include "koyo/platform/MappedFile.h"
#include "koyo/platform/SystemError.h"

namespace fs = std::filesystem;

namespace koyo::platform {
namespace {

class PlatformFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern is passed as a writable buffer
    // and then holds the created directory's name.
    std::string pattern = (fs::temp_directory_path() / "platXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // remove_all deletes everything a test left behind, including FIFOs and device nodes.
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static void Write(const std::string& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next call reads or copies it.
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, because its stream buffer yields no
    // bytes.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    // The iteration order is unspecified, so callers compare the result only with an empty list or
    // a single name.
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    return out;
  }
  fs::path dir_;
};

// The marker at byte 1234 makes a shifted or repeated chunk visible. The first copy overwrites an
// existing target, and the second creates a new one.
TEST_F(PlatformFiles, CopyReplacesTheTarget) {
  std::string big(300000, 'b');
  big[1234] = 'X';
  Write(Path("in"), big);
  Write(Path("out"), "old and longer content that must vanish entirely................");
  ASSERT_TRUE(CopyFile(Path("in").c_str(), Path("out").c_str()));
  EXPECT_EQ(Read(Path("out")), big);
  ASSERT_TRUE(CopyFile(Path("in").c_str(), Path("new").c_str()));
  EXPECT_EQ(Read(Path("new")), big);
}

// The unchanged content shows the target was not truncated before the refusal; a hard link shares
// the file's data, so it is caught too.
TEST_F(PlatformFiles, CopyOntoItselfIsRefusedAndKeepsTheFile) {
  Write(Path("same"), "precious");
  EXPECT_FALSE(CopyFile(Path("same").c_str(), Path("same").c_str()));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(Read(Path("same")), "precious");
  // The same file under another name (a hard link) is refused too.
  fs::create_hard_link(Path("same"), Path("link"));
  EXPECT_FALSE(CopyFile(Path("same").c_str(), Path("link").c_str()));
  EXPECT_EQ(Read(Path("same")), "precious");
}

// Passing the directory itself as the source fails with EISDIR, and the empty listing shows
// neither failure created "out".
TEST_F(PlatformFiles, CopyFailuresLeaveNoTarget) {
  EXPECT_FALSE(CopyFile(Path("missing").c_str(), Path("out").c_str()));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(CopyFile(dir_.c_str(), Path("out").c_str()));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_TRUE(Names().empty());
}

// A FIFO on either side would make a blocking open wait forever for the other
// end; a target that is not a regular file must survive the refusal.
TEST_F(PlatformFiles, CopyRefusesFifosWithoutWaiting) {
  Write(Path("in"), "data");
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  // If an open blocks on the FIFO, SIGALRM's default action ends the process after ten seconds
  // instead of hanging the run; alarm(0) cancels the timer.
  alarm(10);
  EXPECT_FALSE(CopyFile(Path("pipe").c_str(), Path("out").c_str()));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_FALSE(CopyFile(Path("in").c_str(), Path("pipe").c_str()));
  alarm(0);
  EXPECT_TRUE(fs::is_fifo(Path("pipe")));
  EXPECT_FALSE(fs::exists(Path("out")));
}

TEST_F(PlatformFiles, CopyOverACharacterDeviceIsRefused) {
  Write(Path("in"), "data");
  // Making a device node usually needs privileges, so the test is skipped where mknod fails.
  if (::mknod(Path("null").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device node here";
  }
  EXPECT_FALSE(CopyFile(Path("in").c_str(), Path("null").c_str()));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_TRUE(fs::is_character_file(Path("null")));
}

// A copy that fails halfway (here: the file size limit, as on a full disk)
// has already cut the old target short; what is left is removed.
TEST_F(PlatformFiles, CopyCutShortLeavesNoPartialTarget) {
  Write(Path("in"), std::string(100000, 'i'));
  Write(Path("out"), "old");
  // Forking keeps the file-size limit and the ignored SIGXFSZ in the child only. With the signal
  // ignored, a write past 4096 bytes fails with EFBIG instead of killing the process. Exit code 0
  // means the expected failure, 1 a success and 2 a different errno.
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool copied = CopyFile(Path("in").c_str(), Path("out").c_str());
    ::_exit(copied ? 1 : (errno == EFBIG ? 0 : 2));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the copy succeeded, 2: it failed without EFBIG";
  // Even the three old bytes are gone, since the failed copy removes the target it had already cut
  // short.
  EXPECT_FALSE(fs::exists(Path("out")));
  EXPECT_EQ(Read(Path("in")), std::string(100000, 'i'));
}

// A copy made on its own thread while the caller goes on (or, for a small
// file, at once): Finish gives the complete file (and the same answer when
// asked again), Cancel leaves nothing.
TEST_F(PlatformFiles, CopyOnItsOwnThreadFinishesOrIsCancelled) {
  // Both 3 MiB and 4000 bytes are run, so the small case, which the comment above says is copied
  // at once, is checked as well.
  for (size_t size : {size_t{3} << 20, size_t{4000}}) {
    SCOPED_TRACE(size);
    std::string big(size, 'b');
    // Letters are placed every 4099 bytes, so a chunk that is misplaced or written twice changes
    // the content.
    for (size_t i = 0; i < big.size(); i += 4099) big[i] = static_cast<char>('A' + i % 26);
    Write(Path("in"), big);
    fs::remove(Path("out"));
    // Handing each part to the disk as it is copied changes nothing in it.
    for (bool writeBack : {false, true}) {
      fs::remove(Path("out"));
      {
        FileCopy copy;
        copy.WriteBackAsCopied(writeBack);
        ASSERT_TRUE(copy.Start(Path("in").c_str(), Path("out").c_str()));
        EXPECT_EQ(copy.Target(), Path("out"));
        EXPECT_EQ(Read(Path("in")), big) << "the source can be read meanwhile";
        // Finish returns true again when called a second time. The later Cancel leaves the file in
        // place, which the read after the scope confirms, so the destructor does not remove it
        // either.
        EXPECT_TRUE(copy.Finish());
        EXPECT_TRUE(copy.Finish());
        copy.Cancel();  // too late: the copy is final
      }
      EXPECT_EQ(Read(Path("out")), big) << writeBack;
    }
    {
      FileCopy copy;
      ASSERT_TRUE(copy.Start(Path("in").c_str(), Path("cancelled").c_str()));
      // Cancelling before Finish makes Finish fail with ECANCELED.
      copy.Cancel();
      EXPECT_FALSE(copy.Finish());
      EXPECT_EQ(errno, ECANCELED);
    }
    {
      FileCopy copy;  // left running: going out of scope cancels it
      ASSERT_TRUE(copy.Start(Path("in").c_str(), Path("dropped").c_str()));
    }
    EXPECT_FALSE(fs::exists(Path("cancelled")));
    EXPECT_FALSE(fs::exists(Path("dropped")));
    // Refusals are made before any thread starts, as for a plain copy.
    FileCopy refused;
    // The copy of a file onto itself is refused at Start with EINVAL, and the source is left
    // unchanged.
    EXPECT_FALSE(refused.Start(Path("in").c_str(), Path("in").c_str()));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(Read(Path("in")), big);
  }
}

TEST_F(PlatformFiles, TempNamesCarryThePrefixAndAreUnique) {
  std::string a, b;
  ASSERT_TRUE(MakeTempFile(dir_.c_str(), "lp", a));
  // With or without a trailing slash, the directory gives the same parent path.
  ASSERT_TRUE(MakeTempFile((dir_.string() + "/").c_str(), "lp", b));
  EXPECT_NE(a, b);
  for (const std::string& n : {a, b}) {
    EXPECT_EQ(fs::path(n).parent_path(), dir_);
    EXPECT_EQ(fs::path(n).filename().string().substr(0, 2), "lp");
    EXPECT_TRUE(FileExists(n.c_str()));
    EXPECT_EQ(FileSize(n.c_str()), 0);
  }
  std::string c;
  // A directory that does not exist makes the call fail.
  EXPECT_FALSE(MakeTempFile(Path("nodir").c_str(), "lp", c));
}

TEST_F(PlatformFiles, TempNamesDefaultToTmpdir) {
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", dir_.c_str(), 1);
  std::string name;
  bool ok = MakeTempFile("", "lp", name);
  // TMPDIR is restored before the ASSERT, because a failing ASSERT returns early and would
  // otherwise leave it changed for later tests.
  if (old) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");
  ASSERT_TRUE(ok);
  EXPECT_EQ(fs::path(name).parent_path(), dir_);
}

TEST_F(PlatformFiles, MappedFileResizeKeepsContent) {
  MappedFile m;
  ASSERT_TRUE(m.OpenTemp(dir_.c_str(), "lp", 5000, 0, true, false));
  // A new temporary mapping reads as zeros. The pattern i % 251 does not repeat on a power-of-two
  // period, so a shifted copy would show.
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(m.View()[i], 0) << i;
  for (int i = 0; i < 5000; ++i) m.View()[i] = static_cast<char>(i % 251);
  // Growing to 1 MiB keeps the first 5000 bytes, and writing the last byte checks that the whole
  // new size is mapped; shrinking to 4000 then keeps the prefix.
  ASSERT_TRUE(m.Resize(1 << 20, 0, false));
  EXPECT_EQ(m.Size(), 1 << 20);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(m.View()[i], static_cast<char>(i % 251)) << i;
  m.View()[(1 << 20) - 1] = 'z';
  ASSERT_TRUE(m.Resize(4000, 0, false));
  for (int i = 0; i < 4000; ++i) ASSERT_EQ(m.View()[i], static_cast<char>(i % 251)) << i;
  std::string name = m.Name();
  m.Close();
  EXPECT_EQ(FileSize(name.c_str()), 4000);  // no delete-on-close: the file stays
}

TEST_F(PlatformFiles, MappedFileViewFromAnOffset) {
  std::string text(10000, '.');
  text[5000] = 'Q';
  Write(Path("data"), text);
  MappedFile m;
  // The view starts at the requested offset 5000, which is not a multiple of common page sizes, so
  // View()[0] is file byte 5000.
  ASSERT_TRUE(m.Open(Path("data").c_str(), 10000, 5000, false, false));
  EXPECT_EQ(m.View()[0], 'Q');
  m.Close();
  EXPECT_FALSE(m.Open(Path("absent").c_str(), 100, 0, false, false));
  EXPECT_FALSE(m.IsOpen());
}

TEST_F(PlatformFiles, DeleteOnCloseLeavesNoFile) {
  {
    MappedFile m;
    ASSERT_TRUE(m.OpenTemp(dir_.c_str(), "lp", 100000, 0, false, true));
    ASSERT_EQ(Names().size(), 1u);
    ASSERT_TRUE(m.Resize(200000, 0, false));
    m.Close();
    EXPECT_TRUE(Names().empty());
    // Reopening the object for a new file does not carry the old flag along.
    ASSERT_TRUE(m.Open(Path("kept").c_str(), 10, 0, true, true));
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"kept"});
  {
    MappedFile m;
    ASSERT_TRUE(m.OpenTemp(dir_.c_str(), "lp", 4096, 0, false, true));
  }  // the destructor closes
  EXPECT_EQ(Names(), std::vector<std::string>{"kept"});
}

TEST_F(PlatformFiles, FileViewReadsWholeRegularFilesUpToALimit) {
  const std::string text = std::string(5000, 'a') + "end";
  Write(Path("f"), text);
  Write(Path("empty"), "");
  FileView view;
  // A limit equal to the file size, 5003, is accepted; 5002 fails and also clears the previous
  // view.
  ASSERT_TRUE(view.Open(Path("f"), 5003));
  EXPECT_EQ(view.Bytes(), text);
  ASSERT_TRUE(view.Open(Path("empty"), 5003));  // a new file replaces the old view
  EXPECT_TRUE(view.Bytes().empty());
  EXPECT_FALSE(view.Open(Path("f"), 5002));
  EXPECT_TRUE(view.Bytes().empty());
  EXPECT_FALSE(view.Open(Path("missing"), 5003));
  EXPECT_FALSE(view.Open(dir_.string(), 1 << 20));
  EXPECT_TRUE(view.Bytes().empty());
}

TEST(PlatformFormat, BoundedFormattingCutsLongText) {
  std::string longText(3000, 'w');
  char buf[64];
  std::memset(buf, '#', sizeof buf);
  // At most size - 1 characters are written before the NUL, and the count written is returned: for
  // size 16, '[' plus 14 'w' gives 15.
  size_t n = FormatBounded(buf, 16, "[%s]", longText.c_str());
  EXPECT_EQ(n, 15u);
  EXPECT_EQ(std::string(buf), "[wwwwwwwwwwwwww");
  EXPECT_EQ(buf[16], '#');  // nothing written past the size
  EXPECT_EQ(FormatBounded(buf, sizeof buf, "%d-%s", 7, "x"), 3u);
  EXPECT_STREQ(buf, "7-x");
  EXPECT_EQ(FormatBounded(buf, 0, "%s", "x"), 0u);
  // The result is held to at most 1023 characters for a limit of 1024.
  std::string s = FormatLimited(1024, "%s", longText.c_str());
  EXPECT_EQ(s.size(), 1023u);
  EXPECT_EQ(FormatLimited(1024, "%s|%d", "ab", 5), "ab|5");
}

TEST(PlatformError, TextsOfErrorNumbers) {
  // Error number 0 gives an empty text. LastErrorText reads the current errno.
  EXPECT_EQ(ErrorText(0), "");
  EXPECT_EQ(ErrorText(ENOENT), std::strerror(ENOENT));
  errno = EACCES;
  EXPECT_EQ(LastErrorText(), std::strerror(EACCES));
}

// The library's text needs character types, system messages and number
// formatting from the Japanese locale; the other categories are not loaded.
TEST(PlatformLocale, SetsTextMessagesAndNumbersToOneJapaneseLocale) {
  // Starting from "C" makes the categories that are not set afterwards known to read "C".
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  ASSERT_TRUE(SelectJapaneseLocale()) << "none of ja_JP.SJIS, ja_JP.UTF-8, C.UTF-8 is installed";
  const std::string ctype = std::setlocale(LC_CTYPE, nullptr);
  EXPECT_TRUE(ctype == "ja_JP.SJIS" || ctype == "ja_JP.UTF-8" || ctype == "C.UTF-8") << ctype;
  EXPECT_EQ(std::setlocale(LC_MESSAGES, nullptr), ctype);
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), ctype);
  // The decimal point stays "." even with LC_NUMERIC switched, so formatted numbers keep a dot.
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  for (int untouched : {LC_COLLATE, LC_TIME, LC_MONETARY}) EXPECT_STREQ(std::setlocale(untouched, nullptr), "C");
  // Restoring "C" keeps the locale from leaking into later tests in the same process.
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace koyo::platform
