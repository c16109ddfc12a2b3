// The built tool on copies of the example files, with only the IPA fonts
// visible to it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "JsonValue.h"

namespace kanafix::cli {
namespace {

namespace fs = std::filesystem;
using test::JsonValue;

// The JSON lines come back in this order, and the tests below reach particular examples by index
// (lines[2], [3], [5], [6], [7]). Reordering this array breaks them.
const char* const kExamples[] = {"truetype-ipa.pdf",   "truetype-heisei.pdf", "type0-nowidths.pdf",
                                 "shared-fonts.pdf",   "nested-tree.pdf",     "style-suffix.pdf",
                                 "reportlab-heisei.pdf", "standin-names.pdf"};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Single-quotes for the POSIX shell: each ' becomes '\'' (close, escaped quote, reopen), so it's
// gives 'it'\''s'. File names below contain spaces, a leading dash and a line break.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct Result {
  // Stays -1 when the shell did not exit normally, so any status expectation fails.
  int status = -1;
  std::string out, err;
};

class Tool : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place with a unique name, so each test gets its own folder.
    char pattern[] = "/tmp/kanafix-tool-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Only the IPA fonts, with a font cache of the test's own.
    std::ofstream(dir_ / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                          "<dir>/usr/share/fonts/opentype/ipafont-mincho</dir>\n"
                                          "<dir>/usr/share/fonts/opentype/ipafont-gothic</dir>\n"
                                          "<cachedir>"
                                       << (dir_ / "fontcache").string() << "</cachedir>\n</fontconfig>\n";
  }
  // Removes inputs, outputs, the font cache and the captured streams together.
  void TearDown() override { fs::remove_all(dir_); }

  // Copies the named examples into folder (under the test folder) and returns
  // their paths relative to the test folder.
  std::vector<std::string> Copy(const std::string& folder, std::vector<std::string> names = {}) {
    // With no names, every example is copied, in kExamples order.
    if (names.empty()) names.assign(std::begin(kExamples), std::end(kExamples));
    fs::create_directories(dir_ / folder);
    std::vector<std::string> paths;
    for (const std::string& name : names) {
      fs::copy_file(fs::path(KOYO_SOURCE_DIR) / "examples" / name, dir_ / folder / name,
                    fs::copy_options::overwrite_existing);
      paths.push_back(folder + "/" + name);
    }
    return paths;
  }

  // Runs the tool in the test folder with stdout and stderr in files, and
  // standard input from the file stdinPath when one is named.
  Result Run(const std::vector<std::string>& args, const std::string& stdinPath = "") {
    // The cd makes argument paths and the paths printed in reports relative to the test folder.
    // FONTCONFIG_FILE is set only for the tool's command.
    std::string command = "cd " + Quote(dir_.string()) + " && FONTCONFIG_FILE=" + Quote((dir_ / "fonts.conf").string()) +
                          " " + Quote(std::string(KOYO_BINARY_DIR) + "/kanafix");
    for (const std::string& a : args) command += " " + Quote(a);
    command += " >" + Quote((dir_ / "stdout").string()) + " 2>" + Quote((dir_ / "stderr").string());
    if (!stdinPath.empty()) command += " <" + Quote(stdinPath);
    Result r;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status; a tool killed by a signal is recorded as -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(dir_ / "stdout");
    r.err = ReadFile(dir_ / "stderr");
    return r;
  }

  // Splits stdout into lines and parses each one. A line that fails to parse is still pushed, so
  // counts and indices stay aligned with the inputs.
  std::vector<JsonValue> JsonLines(const std::string& text) {
    std::vector<JsonValue> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      JsonValue v;
      std::string error;
      EXPECT_TRUE(test::ParseJson(line, &v, &error)) << error << ": " << line;
      values.push_back(std::move(v));
    }
    return values;
  }

  fs::path dir_;
};

// What the repair of each example must do: object number -> new encoding.
const std::map<std::string, std::map<int, std::string>> kReplaced = {
    {"truetype-ipa.pdf", {{1, "90ms-RKSJ-H"}, {2, "90msp-RKSJ-H"}, {3, "90ms-RKSJ-H"}, {4, "90msp-RKSJ-H"}}},
    {"truetype-heisei.pdf", {{1, "90ms-RKSJ-H"}, {2, "90ms-RKSJ-H"}}},
    {"type0-nowidths.pdf", {{3, "90ms-RKSJ-H"}, {6, "90msp-RKSJ-H"}, {9, "90ms-RKSJ-H"}, {12, "90msp-RKSJ-H"}}},
    {"shared-fonts.pdf", {{1, "90msp-RKSJ-H"}, {3, "90ms-RKSJ-H"}}},
    {"nested-tree.pdf", {{1, "90ms-RKSJ-H"}, {2, "90ms-RKSJ-H"}, {3, "90msp-RKSJ-H"}}},
    {"style-suffix.pdf", {{1, "90msp-RKSJ-H"}, {2, "90ms-RKSJ-H"}, {3, "90msp-RKSJ-H"}, {4, "90ms-RKSJ-H"}, {5, "90ms-RKSJ-H"}}},
    // Its Type 0 fonts already have widths: nothing to do.
    {"reportlab-heisei.pdf", {}},
    {"standin-names.pdf",
     {{1, "90ms-RKSJ-H"}, {2, "90ms-RKSJ-H"}, {3, "90msp-RKSJ-H"}, {4, "90ms-RKSJ-H"}, {5, "90msp-RKSJ-H"},
      {6, "90msp-RKSJ-H"}, {7, "90msp-RKSJ-H"}, {8, "90msp-RKSJ-H"}, {11, "90ms-RKSJ-H"}, {14, "90msp-RKSJ-H"},
      {17, "Identity-V"}}},
};

TEST_F(Tool, JsonReportOfEveryExample) {
  const auto inputs = Copy("in");
  fs::create_directory(dir_ / "out");
  std::vector<std::string> args = {"--json", "-o", "out"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  const Result r = Run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = JsonLines(r.out);
  // One line per input, in the order the inputs were given.
  ASSERT_EQ(lines.size(), std::size(kExamples));
  for (size_t i = 0; i < lines.size(); ++i) {
    const JsonValue& v = lines[i];
    const std::string name = kExamples[i];
    EXPECT_EQ(v["file"].text, "in/" + name);
    EXPECT_EQ(v["output"].text, "out/" + name);
    EXPECT_EQ(v["status"].text, "ok") << name;
    std::map<int, std::string> replaced;
    for (const JsonValue& f : v["replaced"].items) {
      // emplace returns false for a key already present, which catches an object reported twice.
      EXPECT_TRUE(replaced.emplace(static_cast<int>(f["object"].number), f["encoding"].text).second)
          << name << ": object reported twice";
      // Every replaced font is reported on a real page, numbered from 1.
      EXPECT_GE(f["page"].number, 1);
    }
    EXPECT_EQ(replaced, kReplaced.at(name)) << name;
    // The output is the input with an update appended, or the input itself
    // when nothing was replaced.
    const std::string in = ReadFile(dir_ / "in" / name), out = ReadFile(dir_ / "out" / name);
    // Without replacements the output is byte-identical. Otherwise it must start with all the
    // input bytes and be longer: an appended update.
    if (replaced.empty()) {
      EXPECT_EQ(out, in) << name;
    } else {
      EXPECT_GT(out.size(), in.size()) << name;
      EXPECT_EQ(out.compare(0, in.size(), in), 0) << name;
    }
  }
  // reportlab-heisei: complete fonts are left alone and say so.
  std::multiset<std::string> complete;
  // Index 6 is the seventh example in kExamples.
  for (const JsonValue& f : lines[6]["skipped"].items) complete.insert(f["baseFont"].text + "/" + f["reason"].text);
  EXPECT_EQ(complete, (std::multiset<std::string>{"Helvetica/not-installed", "HeiseiKakuGo-W5/complete",
                                                  "HeiseiMin-W3/complete"}));
  // standin-names: the IPA font that stood in for each name.
  std::map<std::string, std::string> standIns;
  // Maps each resource name to the IPA font whose metrics stood in for it.
  for (const JsonValue& f : lines[7]["replaced"].items) standIns[f["resource"].text] = f["standIn"].text;
  EXPECT_EQ(standIns, (std::map<std::string, std::string>{
                          {"F1", "IPAMincho"}, {"F2", "IPAMincho"}, {"F3", "IPAPGothic"}, {"F4", "IPAMincho"},
                          {"F5", "IPAPGothic"}, {"F6", "IPAPGothic"}, {"F7", "IPAPMincho"}, {"F8", "IPAPGothic"},
                          {"T1", "IPAPMincho"}, {"T2", "IPAPGothic"}, {"V1", "IPAMincho"}}));
  // style-suffix: BaseFonts as written, the Shift-JIS one decoded.
  std::map<int, std::pair<std::string, std::string>> style;
  for (const JsonValue& f : lines[5]["replaced"].items) {
    style[static_cast<int>(f["object"].number)] = {f["subtype"].text, f["baseFont"].text};
  }
  // Style suffixes such as ",Bold" stay in the reported BaseFont.
  EXPECT_EQ(style[1], std::make_pair(std::string("TrueType"), std::string("IPAPGothic,Bold")));
  EXPECT_EQ(style[2].second, "IPA Mincho,Italic");
  EXPECT_EQ(style[3].second, "IPA P\xe6\x98\x8e\xe6\x9c\x9d");
  EXPECT_EQ(style[4].second, "IPA\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf,Bold");
  // type0-nowidths: old subtype Type0.
  EXPECT_EQ(lines[2]["replaced"][0]["subtype"].text, "Type0");
  // shared-fonts: Helvetica left alone (listed once, on the first page it is
  // met), the direct dictionary too.
  std::multiset<std::string> skipped;
  for (const JsonValue& f : lines[3]["skipped"].items) {
    skipped.insert(f["baseFont"].text + "/" + f["reason"].text);
    // Only the direct dictionary is checked for a null object and its place.
    if (f["reason"].text == "direct") {
      EXPECT_EQ(f["object"].kind, JsonValue::kNull);
      EXPECT_EQ(f["resource"].text, "D1");
      EXPECT_EQ(f["page"].number, 3);
    }
  }
  EXPECT_EQ(skipped, (std::multiset<std::string>{"Helvetica/not-installed", "IPAGothic/direct"}));
  EXPECT_EQ(lines[3]["pages"].number, 3);
  // Summary on stderr.
  EXPECT_NE(r.err.find("8 files: 7 repaired, 1 with nothing to do, 0 failed; 31 fonts replaced"), std::string::npos)
      << r.err;
}

TEST_F(Tool, TextReportOfOneFile) {
  Copy("in", {"shared-fonts.pdf"});
  // Two positional names mean input then output. A single file prints no summary, so stderr stays
  // empty.
  const Result r = Run({"in/shared-fonts.pdf", "repaired.pdf"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // After the table come one line per replaced font about its text.
  EXPECT_EQ(r.out,
            "in/shared-fonts.pdf -> repaired.pdf: 3 pages, 2 fonts replaced, 2 left alone\n"
            "  page 1  F1  1 0 R   TrueType  IPAPMincho  -> 90msp-RKSJ-H\n"
            "  page 3  G1  3 0 R   TrueType  IPAGothic   -> 90ms-RKSJ-H\n"
            "  page 1  H   2 0 R   Type1     Helvetica   left alone: not installed\n"
            "  page 3  D1  direct  TrueType  IPAGothic   left alone: direct font dictionary\n"
            "  F1 IPAPMincho text: 80 characters; all in IPAPMincho\n"
            "  G1 IPAGothic text: 6 characters; all in IPAGothic\n");
  EXPECT_TRUE(fs::exists(dir_ / "repaired.pdf"));
}

// A PDF file of the given objects (numbered from 1) and trailer entries.
std::string PdfOf(const std::vector<std::string>& objects, const std::string& trailer) {
  // The header "%PDF-1.3\n" is 9 bytes, so object 1 always starts at offset 9.
  std::string text = "%PDF-1.3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(text.size());
    text += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = text.size();
  // Size is the object count plus one, for the free entry of object 0 with generation 65535.
  text += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    std::string number = std::to_string(offset);
    // Each entry is a 10-digit zero-padded offset, a 5-digit generation, then "n" and " \n",
    // making 20 bytes. For example, offset 9 gives "0000000009 00000 n \n".
    text += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  text += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " " + trailer + " >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n";
  return text;
}

TEST_F(Tool, PagesTakingTurnsWithIndirectResources) {
  // Pages 1 and 3 use resources 7 (whose Font dictionary 9 is indirect), pages
  // 2 and 4 resources 8; the last page inherits 7 from the root node.
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842]";
  // Objects are numbered by position: the pages are 3 to 6 and 13, resources 7 and 8, the Font
  // dictionary 9, and fonts 10 to 12. Object 13 has no /Resources, so it inherits 7 from the Pages
  // node 2.
  const std::string pdf = PdfOf(
      {
          "<< /Type /Catalog /Pages 2 0 R >>",
          "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 13 0 R] /Count 5 /Resources 7 0 R >>",
          page + " /Resources 7 0 R >>",
          page + " /Resources 8 0 R >>",
          page + " /Resources 7 0 R >>",
          page + " /Resources 8 0 R >>",
          "<< /Font 9 0 R >>",
          "<< /Font << /F1 10 0 R /H 12 0 R >> >>",
          "<< /F1 10 0 R /F2 11 0 R >>",
          "<< /Type /Font /Subtype /TrueType /BaseFont /IPAMincho >>",
          "<< /Type /Font /Subtype /TrueType /BaseFont /IPAGothic >>",
          "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
          page + " >>",
      },
      "/Root 1 0 R");
  fs::create_directories(dir_ / "in");
  std::ofstream(dir_ / "in" / "turns.pdf", std::ios::binary) << pdf;

  const Result r = Run({"--json", "in/turns.pdf", "turns.pdf"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = JsonLines(r.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["pages"].number, 5);
  std::map<int, std::pair<int, std::string>> replaced;
  for (const JsonValue& f : lines[0]["replaced"].items) {
    replaced[static_cast<int>(f["object"].number)] = {static_cast<int>(f["page"].number), f["subtype"].text};
  }
  // Fonts 10 and 11 are first met on page 1, through resources 7 and the indirect dictionary 9.
  // Helvetica (12) is reachable only through 8, so its first page is 2.
  EXPECT_EQ(replaced, (std::map<int, std::pair<int, std::string>>{{10, {1, "TrueType"}}, {11, {1, "TrueType"}}}));
  ASSERT_EQ(lines[0]["skipped"].items.size(), 1u);
  EXPECT_EQ(lines[0]["skipped"][0]["baseFont"].text, "Helvetica");
  EXPECT_EQ(lines[0]["skipped"][0]["page"].number, 2);

  // The repaired file reads back with both fonts, now composite and
  // complete, where the pages find them.
  const Result again = Run({"--json", "--dry-run", "turns.pdf"});
  ASSERT_EQ(again.status, 0) << again.err;
  const auto check = JsonLines(again.out);
  ASSERT_EQ(check.size(), 1u);
  EXPECT_TRUE(check[0]["replaced"].items.empty());
  std::map<int, std::string> subtypes;
  for (const JsonValue& f : check[0]["skipped"].items) {
    if (f["reason"].text == "complete") subtypes[static_cast<int>(f["object"].number)] = f["subtype"].text;
  }
  EXPECT_EQ(subtypes, (std::map<int, std::string>{{10, "Type0"}, {11, "Type0"}}));
}

TEST_F(Tool, DryRunWritesNothingAndReportsWhatARunWouldDo) {
  const auto inputs = Copy("in");
  std::map<std::string, std::pair<std::string, struct timespec>> before;
  for (const std::string& p : inputs) {
    struct stat st;
    ASSERT_EQ(::stat((dir_ / p).c_str(), &st), 0);
    // The modification time is kept to the nanosecond, so even rewriting the same bytes would be
    // caught.
    before[p] = {ReadFile(dir_ / p), st.st_mtim};
  }
  std::vector<std::string> args = {"--json", "--dry-run"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  const Result dry = Run(args);
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(fs::directory_iterator(dir_ / "in") == fs::directory_iterator(), false);
  size_t count = 0;
  // The count catches any temporary or output file left in the input folder.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_ / "in")) ++count;
  EXPECT_EQ(count, inputs.size()) << "a dry run left a file behind";
  for (const std::string& p : inputs) {
    struct stat st;
    ASSERT_EQ(::stat((dir_ / p).c_str(), &st), 0);
    EXPECT_EQ(ReadFile(dir_ / p), before[p].first) << p;
    EXPECT_EQ(st.st_mtim.tv_sec, before[p].second.tv_sec) << p;
    EXPECT_EQ(st.st_mtim.tv_nsec, before[p].second.tv_nsec) << p;
  }
  const auto lines = JsonLines(dry.out);
  ASSERT_EQ(lines.size(), inputs.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i]["dryRun"].boolean);
    std::map<int, std::string> replaced;
    for (const JsonValue& f : lines[i]["replaced"].items) replaced[static_cast<int>(f["object"].number)] = f["encoding"].text;
    EXPECT_EQ(replaced, kReplaced.at(kExamples[i])) << kExamples[i];
  }
  // --list-fonts is the same thing, and its text report says so.
  const Result list = Run({"--list-fonts", inputs[0]});
  ASSERT_EQ(list.status, 0);
  // The four fonts match the four kReplaced entries for truetype-ipa.pdf.
  EXPECT_EQ(list.out.substr(0, list.out.find('\n')), "in/truetype-ipa.pdf (dry run): 1 page, 4 fonts to replace");
  EXPECT_EQ(ReadFile(dir_ / inputs[0]), before[inputs[0]].first);
}

// A run that finds every font it needs in the font list cache (the second
// one) loads neither fontconfig nor FreeType, and reports what the first run,
// which listed the fonts and read the font files, reported.
TEST_F(Tool, AWarmRunLoadsNoFontLibraryAndReportsAlike) {
  const std::vector<std::string> inputs = Copy("in", {"truetype-ipa.pdf", "type0-nowidths.pdf"});
  // A configuration changed a moment ago would keep the listing out of the cache.
  const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / "fonts.conf").c_str(), anHourAgo, 0), 0);
  // XDG_CACHE_HOME, KANAFIX_FONT_CACHE and LD_DEBUG are changed in this process, and std::system
  // passes them on to the tool. The previous XDG_CACHE_HOME is restored before any expectation, so
  // no assertion can return with the environment still changed.
  const char* savedCache = std::getenv("XDG_CACHE_HOME");
  const std::string saved = savedCache ? savedCache : "";
  ::setenv("XDG_CACHE_HOME", (dir_ / "xdg").c_str(), 1);
  ::unsetenv("KANAFIX_FONT_CACHE");
  ::setenv("LD_DEBUG", "files", 1);  // the loader names every library it loads
  std::vector<std::string> args = {"--json", "--dry-run"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  const Result cold = Run(args);
  // The first run fills the cache under the test folder's xdg folder; the second, with the same
  // arguments, should be served from it.
  const Result warm = Run(args);
  ::unsetenv("LD_DEBUG");
  savedCache ? ::setenv("XDG_CACHE_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");

  EXPECT_EQ(cold.status, 0) << cold.err;
  EXPECT_EQ(warm.status, 0) << warm.err;
  EXPECT_EQ(JsonLines(warm.out).size(), 2u);
  // The warm run's stdout must match the cold run's byte for byte.
  EXPECT_EQ(warm.out, cold.out);
  EXPECT_NE(cold.err.find("libfontconfig.so"), std::string::npos);
  EXPECT_NE(cold.err.find("libfreetype.so"), std::string::npos);
  EXPECT_EQ(warm.err.find("libfontconfig.so"), std::string::npos);
  EXPECT_EQ(warm.err.find("libfreetype.so"), std::string::npos);
}

TEST_F(Tool, OutputFolderResolvesNameClashesInInputOrder) {
  Copy("a", {"truetype-ipa.pdf"});
  Copy("b", {"truetype-heisei.pdf"});
  fs::rename(dir_ / "b/truetype-heisei.pdf", dir_ / "b/truetype-ipa.pdf");
  Copy("c", {"nested-tree.pdf"});
  fs::rename(dir_ / "c/nested-tree.pdf", dir_ / "c/truetype-ipa.pdf");
  fs::create_directory(dir_ / "out");
  // All three inputs share one base name. Even with two workers, the output names must follow
  // input order.
  const Result r = Run({"--json", "-j", "2", "-o", "out", "a/truetype-ipa.pdf", "b/truetype-ipa.pdf", "c/truetype-ipa.pdf"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = JsonLines(r.out);
  ASSERT_EQ(lines.size(), 3u);
  const char* outputs[] = {"out/truetype-ipa.pdf", "out/truetype-ipa-2.pdf", "out/truetype-ipa-3.pdf"};
  const char* inputs[] = {"a/truetype-ipa.pdf", "b/truetype-ipa.pdf", "c/truetype-ipa.pdf"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i]["output"].text, outputs[i]);
    // Each output holds its own input.
    const std::string in = ReadFile(dir_ / inputs[i]), out = ReadFile(dir_ / outputs[i]);
    // Each output begins with the bytes of its own input, which shows the renamed outputs were not
    // swapped between inputs.
    EXPECT_EQ(out.compare(0, in.size(), in), 0) << outputs[i];
  }
  // Only inputs that got a new name carry renamedFrom.
  EXPECT_EQ(lines[0]["renamedFrom"].kind, JsonValue::kNull);
  EXPECT_EQ(lines[1]["renamedFrom"].text, "truetype-ipa.pdf");
  EXPECT_NE(r.err.find("b/truetype-ipa.pdf: 'truetype-ipa.pdf' is taken by an earlier input, writing out/truetype-ipa-2.pdf"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("c/truetype-ipa.pdf: 'truetype-ipa.pdf' is taken by an earlier input, writing out/truetype-ipa-3.pdf"),
            std::string::npos)
      << r.err;
}

TEST_F(Tool, DamagedFileFailsAloneInABatch) {
  for (const char* mode : {"-o", "--in-place"}) {
    SCOPED_TRACE(mode);
    // Each pass starts with fresh folders so the second mode is not affected by the first.
    fs::remove_all(dir_ / "in");
    fs::remove_all(dir_ / "out");
    auto inputs = Copy("in", {"truetype-ipa.pdf", "nested-tree.pdf", "reportlab-heisei.pdf"});
    // A file cut off in the middle, listed second.
    const std::string whole = ReadFile(dir_ / inputs[0]);
    // The first third of truetype-ipa.pdf, a file whose end is missing.
    std::ofstream(dir_ / "in/damaged.pdf", std::ios::binary) << whole.substr(0, whole.size() / 3);
    // Placed second, so files after the failure must still be processed.
    inputs.insert(inputs.begin() + 1, "in/damaged.pdf");
    const std::string damaged = ReadFile(dir_ / "in/damaged.pdf");
    std::map<std::string, std::string> original;
    for (const std::string& p : inputs) original[p] = ReadFile(dir_ / p);

    std::vector<std::string> args;
    if (std::string(mode) == "-o") {
      fs::create_directory(dir_ / "out");
      args = {"-o", "out"};
    } else {
      args = {"--in-place"};
    }
    args.insert(args.end(), {"-j", "2"});
    args.insert(args.end(), inputs.begin(), inputs.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 1);
    // 7 fonts is 4 from truetype-ipa.pdf plus 3 from nested-tree.pdf. Any failed file makes the
    // exit status 1.
    EXPECT_NE(r.err.find("4 files: 2 repaired, 1 with nothing to do, 1 failed; 7 fonts replaced\n"
                         "failed: in/damaged.pdf: "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("kanafix: in/damaged.pdf: "), std::string::npos) << r.err;
    // A failed file gets no report line on stdout; its error goes to stderr.
    EXPECT_EQ(r.out.find("damaged"), std::string::npos) << r.out;
    for (const std::string& p : inputs) {
      const std::string name = fs::path(p).filename();
      // With --in-place the file written is the input itself.
      const fs::path written = std::string(mode) == "-o" ? dir_ / "out" / name : dir_ / p;
      if (name == "damaged.pdf") {
        // Nothing written for it, and the input as it was.
        EXPECT_EQ(ReadFile(dir_ / p), damaged);
        // The missing-output check applies only to -o; in place, the output path is the input and
        // must still exist.
        if (std::string(mode) == "-o") {
          EXPECT_FALSE(fs::exists(written));
        }
      } else if (name == "reportlab-heisei.pdf") {
        // Nothing to replace: nothing written.
        EXPECT_EQ(ReadFile(written), original[p]);
      } else {
        const std::string out = ReadFile(written);
        EXPECT_GT(out.size(), original[p].size()) << p;
        EXPECT_EQ(out.compare(0, original[p].size(), original[p]), 0) << p;
      }
    }
  }
}

TEST_F(Tool, TwoWorkersWriteTheSameFilesAndReportAsOne) {
  // The same eight examples in two folders give 16 inputs, so the second copy of each name is
  // renamed (the "-2" check below).
  std::vector<std::string> inputs = Copy("in");
  const auto more = Copy("in2");
  inputs.insert(inputs.end(), more.begin(), more.end());
  Result results[2];
  for (int jobs : {1, 2}) {
    const std::string out = "out" + std::to_string(jobs);
    fs::create_directory(dir_ / out);
    std::vector<std::string> args = {"-j", std::to_string(jobs), "-o", out};
    args.insert(args.end(), inputs.begin(), inputs.end());
    results[jobs - 1] = Run(args);
    ASSERT_EQ(results[jobs - 1].status, 0) << results[jobs - 1].err;
  }
  // The same report but for the folder's name.
  auto folder = [](std::string text, const std::string& from) {
    // Terminates because "OUT/" never contains the lowercase folder name being replaced.
    for (size_t pos; (pos = text.find(from)) != std::string::npos;) text.replace(pos, from.size(), "OUT/");
    return text;
  };
  // One worker and two workers must print the same reports and summary, in the same order.
  EXPECT_EQ(folder(results[0].out, "out1/"), folder(results[1].out, "out2/"));
  EXPECT_EQ(folder(results[0].err, "out1/"), folder(results[1].err, "out2/"));
  EXPECT_NE(results[0].out.find("out1/truetype-ipa-2.pdf"), std::string::npos);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_ / "out1")) names.push_back(entry.path().filename());
  ASSERT_EQ(names.size(), inputs.size());
  // The update stamps the time of the save as ModDate (D:YYYYMMDDHHmmSS...),
  // which may tick between the two runs; every other byte must be equal.
  auto withoutTime = [](std::string pdf) {
    const std::string key = "/ModDate (D:";
    for (size_t pos = pdf.find(key); pos != std::string::npos; pos = pdf.find(key, pos + 1)) {
      // Only digits are zeroed, so lengths stay equal and any other differing byte still fails the
      // comparison.
      for (size_t i = pos + key.size(); i < pdf.size() && pdf[i] >= '0' && pdf[i] <= '9'; ++i) pdf[i] = '0';
    }
    return pdf;
  };
  for (const std::string& name : names) {
    const std::string one = ReadFile(dir_ / "out1" / name), two = ReadFile(dir_ / "out2" / name);
    EXPECT_EQ(one.size(), two.size()) << name;
    EXPECT_TRUE(withoutTime(one) == withoutTime(two)) << name;
    // Confirms the key searched for is present, so the masking really ran.
    EXPECT_NE(one.find("/ModDate (D:"), std::string::npos) << name;
  }
  // Not a terminal: no progress line, no control characters.
  EXPECT_EQ(results[1].err.find_first_of("\r\x1b"), std::string::npos);
}

TEST_F(Tool, ProgressLineOnATerminalIsClearedBeforeTheSummary) {
  std::vector<std::string> inputs = Copy("in");
  fs::create_directory(dir_ / "out");
  std::vector<std::string> args = {"kanafix", "-j", "2", "-o", "out"};
  args.insert(args.end(), inputs.begin(), inputs.end());

  struct winsize size = {};
  size.ws_row = 24;
  size.ws_col = 100;
  int terminal = -1;
  // The child gets the pseudo-terminal as stdin, stdout and stderr, sized 100 columns, so the tool
  // draws its progress line.
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // _exit with 126 or 127 marks a failed chdir or exec without running the parent's exit
    // handlers in the child; the status check below then fails.
    if (::chdir(dir_.c_str()) != 0) ::_exit(126);
    ::setenv("FONTCONFIG_FILE", (dir_ / "fonts.conf").c_str(), 1);
    const std::string tool = std::string(KOYO_BINARY_DIR) + "/kanafix";
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  std::string screen;
  char buffer[4096];
  ssize_t n;
  // The terminal reports EIO once the tool and every worker have closed it.
  while ((n = ::read(terminal, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) screen.append(buffer, static_cast<size_t>(n));
  }
  ::close(terminal);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << screen;

  // A progress line starts at the line's beginning with "\r[" and a bar of dots.
  EXPECT_NE(screen.find("\r[...................................."), std::string::npos) << screen;
  const size_t last = screen.rfind("8/8 files  31 fonts");
  ASSERT_NE(last, std::string::npos) << screen;
  const size_t summary = screen.find("8 files: 7 repaired, 1 with nothing to do, 0 failed; 31 fonts replaced");
  ASSERT_NE(summary, std::string::npos) << screen;
  // The last progress line is erased right before the summary.
  EXPECT_LT(last, summary);
  // The four bytes before the summary are carriage return plus ESC [K, erasing the last progress
  // line.
  EXPECT_EQ(screen.substr(summary - 4, 4), "\r\x1b[K") << screen;
  // Every line drawn fits the terminal.
  for (size_t pos = screen.find('['); pos != std::string::npos; pos = screen.find("\r[", pos + 1)) {
    const size_t end = screen.find('\x1b', pos);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LT(end - pos, 100u);
  }
}

TEST_F(Tool, UsageErrorsExitTwoAndTouchNothing) {
  const auto inputs = Copy("in", {"truetype-ipa.pdf", "nested-tree.pdf", "shared-fonts.pdf"});
  const std::string before = ReadFile(dir_ / inputs[0]);
  // The cases, in order: no arguments; three names with no output mode; both -o and --in-place;
  // zero jobs; an unknown option; a missing output folder; the same file twice under different
  // spellings, once in place and once with -o.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {inputs[0], inputs[1], inputs[2]},
      {"-o", "in", "--in-place", inputs[0]},
      {"-j", "0", inputs[0]},
      {"--frobnicate", inputs[0]},
      {"-o", "missing-folder", inputs[0]},
      {"--in-place", inputs[0], "in/../" + inputs[0]},
      {"-o", "in", inputs[0], "./" + inputs[0]},
      {"-o", "in", inputs[0]},  // the output is the input itself: repaired in place
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Result r = Run(cases[i]);
    // The last case is valid and is only checked to succeed.
    if (i + 1 == cases.size()) {
      // -o naming the input's own folder repairs in place.
      EXPECT_EQ(r.status, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.status, 2) << i << ": " << r.err;
    EXPECT_EQ(r.out, "") << i;
    EXPECT_NE(r.err.find("kanafix: "), std::string::npos) << i;
    // Every usage error points to --help and leaves the first input unchanged.
    EXPECT_NE(r.err.find("--help"), std::string::npos) << i;
    EXPECT_EQ(ReadFile(dir_ / inputs[0]), before) << i;
  }
}

TEST_F(Tool, HelpVersionAndSingleFileFailure) {
  Result r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  // rfind from position 0 checks that the text starts with the prefix.
  EXPECT_EQ(r.out.rfind("Usage: kanafix", 0), 0u) << r.out;
  r = Run({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("1.2.0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2.9.0"), std::string::npos) << r.out;

  r = Run({"no-such.pdf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // A single missing file gives exit 1 and just one error line, with no summary.
  EXPECT_EQ(r.err, "kanafix: no-such.pdf: file not found: no-such.pdf\n");
}

TEST_F(Tool, FilesFromAListReportAsTheSameFilesNamedOnTheCommandLine) {
  std::vector<std::string> inputs = Copy("in", {"truetype-ipa.pdf", "nested-tree.pdf"});
  // Names a list must carry whole: a space, a leading dash, a line break (-0 only).
  fs::copy_file(fs::path(KOYO_SOURCE_DIR) / "examples/shared-fonts.pdf", dir_ / "-shared fonts.pdf");
  // This name holds a line break, so it goes only into the NUL-separated list, added after the
  // line list is written.
  fs::copy_file(fs::path(KOYO_SOURCE_DIR) / "examples/style-suffix.pdf", dir_ / "in/style\nsuffix.pdf");
  inputs.push_back("-shared fonts.pdf");
  std::string lines, nuls;
  for (const std::string& input : inputs) lines += input + "\n";
  inputs.push_back("in/style\nsuffix.pdf");
  for (const std::string& input : inputs) nuls += input + std::string(1, '\0');
  std::ofstream(dir_ / "list.txt", std::ios::binary) << lines;
  std::ofstream(dir_ / "list.nul", std::ios::binary) << nuls;
  std::ofstream(dir_ / "empty.txt", std::ios::binary) << "\n\n";

  auto runInto = [&](const std::string& out, std::vector<std::string> args, const std::string& stdinPath = "") {
    fs::create_directory(dir_ / out);
    args.insert(args.begin(), {"--json", "-o", out});
    Result r = Run(args, stdinPath);
    EXPECT_EQ(r.status, 0) << r.err;
    // Replaces "out" but keeps the slash, so "ref/x" becomes "OUT/x". It terminates because "OUT/"
    // differs from the lowercase folder name.
    for (size_t pos; (pos = r.out.find(out + "/")) != std::string::npos;) r.out.replace(pos, out.size(), "OUT");
    return r.out;
  };
  std::vector<std::string> named = {"--"};
  named.insert(named.end(), inputs.begin(), inputs.end());
  const std::string expected = runInto("ref", named);
  EXPECT_EQ(JsonLines(expected).size(), inputs.size());
  // The NUL-separated list on standard input, as `find -print0 |` gives it.
  EXPECT_EQ(runInto("nul", {"-0", "--files-from", "-", "-j", "2"}, (dir_ / "list.nul").string()), expected);
  // A line list after a file named on the command line.
  EXPECT_EQ(runInto("lines", {"--files-from=list.txt", "--", inputs.back()}),
            runInto("ref2", {"--", inputs.back(), inputs[0], inputs[1], inputs[2]}));

  // An empty list does nothing; lists that cannot be used are usage errors.
  Result r = Run({"-n", "--files-from", "empty.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  struct Failure {
    std::vector<std::string> args;
    std::string error;
  };
  const Failure failures[] = {
      {{"-n", "--files-from", "missing.txt"}, "cannot open the file list 'missing.txt'"},
      {{"-n", "--files-from", "list.nul"}, "read a NUL-separated list with -0"},
      {{"--files-from", "list.txt"}, "--files-from needs -o DIR, --in-place or --dry-run"},
  };
  for (const Failure& f : failures) {
    r = Run(f.args);
    EXPECT_EQ(r.status, 2) << f.error;
    EXPECT_NE(r.err.find(f.error), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace kanafix::cli
