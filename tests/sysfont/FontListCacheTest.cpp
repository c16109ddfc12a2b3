// The listing of installed faces kept between runs: a cache that still holds
// gives the same faces as fontconfig, and one that does not (a font added or
// removed, another configuration, damaged bytes, a folder that cannot be
// written) is never used.
#include "koyo/sysfont/FontListCache.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "koyo/sysfont/FaceReader.h"
#include "koyo/sysfont/SystemFontCatalog.h"

namespace koyo {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

// Sets a path's modification time `secondsAgo` into the past, as a font
// folder that has not changed for a while looks.
void Age(const std::string& path, int secondsAgo) {
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - secondsAgo;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::vector<std::string> FileNames(const std::vector<FontFaceEntry>& faces) {
  std::vector<std::string> names;
  for (const FontFaceEntry& face : faces) names.push_back(face.file + "#" + std::to_string(face.index) + " " + face.fullName);
  return names;
}

// A configuration of its own over a font folder of its own (copies of two
// fixture fonts), with FONTCONFIG_FILE pointing at it while the test runs.
class FontListCacheTest : public ::testing::Test {
protected:
  void SetUp() override {
    const char* config = std::getenv("FONTCONFIG_FILE");
    ASSERT_NE(config, nullptr);
    savedConfig_ = config;
    char pattern[] = "/tmp/kanafix-fontlist-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    fonts_ = root_ + "/fonts";
    ASSERT_EQ(::mkdir(fonts_.c_str(), 0700), 0);
    AddFont("kfgothic.ttf");
    AddFont("kfsans.ttf");
    Age(fonts_, 3600);
    config_ = root_ + "/fonts.conf";
    WriteAll(config_, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + fonts_ + "</dir><cachedir>" + root_ +
                          "/fc-cache</cachedir></fontconfig>\n");
    Age(config_, 3600);
    cache_ = root_ + "/cache/kanafix/fonts.cache";
    setenv("FONTCONFIG_FILE", config_.c_str(), 1);
  }
  void TearDown() override {
    setenv("FONTCONFIG_FILE", savedConfig_.c_str(), 1);
    std::system(("rm -rf '" + root_ + "'").c_str());
  }
  void AddFont(const char* name) {
    WriteAll(fonts_ + "/" + name, ReadAll(std::string(KOYO_FIXTURE_FONTS) + "/" + name));
  }
  std::vector<FontFaceEntry> Listed(bool expectFromCache) {
    bool fromCache = !expectFromCache;
    std::vector<FontFaceEntry> faces = CachedFontFaces(cache_, &fromCache);
    EXPECT_EQ(fromCache, expectFromCache);
    return faces;
  }

  std::string savedConfig_;
  std::string root_;
  std::string fonts_;
  std::string config_;
  std::string cache_;
};

TEST_F(FontListCacheTest, SecondListingComesFromTheCacheAndEqualsFontconfigs) {
  const std::vector<FontFaceEntry> direct = EnumerateFontFaces();
  ASSERT_EQ(direct.size(), 2u);
  const std::vector<FontFaceEntry> first = Listed(false);
  const std::vector<FontFaceEntry> second = Listed(true);
  EXPECT_EQ(FileNames(first), FileNames(direct));
  ASSERT_EQ(second.size(), direct.size());
  for (size_t i = 0; i < direct.size(); ++i) {
    EXPECT_EQ(second[i].file, direct[i].file);
    EXPECT_EQ(second[i].index, direct[i].index);
    EXPECT_EQ(second[i].fullName, direct[i].fullName);
    EXPECT_EQ(second[i].japaneseName, direct[i].japaneseName);
    EXPECT_EQ(second[i].postScriptName, direct[i].postScriptName);
    EXPECT_EQ(second[i].families, direct[i].families);
    EXPECT_EQ(second[i].coversJapanese, direct[i].coversJapanese);
  }
}

// Another fontconfig or FreeType (an upgrade replaces their files) may list
// or read the faces differently: the listing depends on their files too.
TEST_F(FontListCacheTest, TheListingWatchesTheFontLibraries) {
  std::vector<std::string> watched;
  ASSERT_EQ(EnumerateFontFaces(&watched).size(), 2u);
  for (const char* library : {"/libfontconfig.so", "/libfreetype.so"}) {
    EXPECT_TRUE(std::any_of(watched.begin(), watched.end(),
                            [&](const std::string& path) { return path.find(library) != std::string::npos; }))
        << library;
  }
}

TEST_F(FontListCacheTest, AFontAddedOrRemovedMakesTheCacheStale) {
  Listed(false);
  Listed(true);
  AddFont("kfpgothic.ttf");
  Age(fonts_, 1800);  // older than the settling time, and not the time recorded
  EXPECT_EQ(Listed(false).size(), 3u);
  EXPECT_EQ(Listed(true).size(), 3u);

  ASSERT_EQ(std::remove((fonts_ + "/kfgothic.ttf").c_str()), 0);
  Age(fonts_, 900);
  const std::vector<FontFaceEntry> after = Listed(false);
  EXPECT_EQ(after.size(), 2u);
  for (const FontFaceEntry& face : after) EXPECT_EQ(face.file.find("kfgothic.ttf"), std::string::npos);
}

// A folder changed just now may have changed while fontconfig read it: that
// listing is not kept.
TEST_F(FontListCacheTest, AListingOfAFolderChangedJustNowIsNotKept) {
  Age(fonts_, 0);
  Listed(false);
  Listed(false);
  Age(fonts_, 60);
  Listed(false);
  Listed(true);
}

TEST_F(FontListCacheTest, AnotherConfigurationIsListedAgain) {
  Listed(false);
  const std::string empty = root_ + "/empty.conf";
  WriteAll(empty, "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  Age(empty, 3600);
  setenv("FONTCONFIG_FILE", empty.c_str(), 1);
  EXPECT_TRUE(Listed(false).empty());
  setenv("FONTCONFIG_FILE", config_.c_str(), 1);
  EXPECT_EQ(Listed(false).size(), 2u);
}

// Damaged files of every kind: each is listed again, and the cache rewritten.
TEST_F(FontListCacheTest, DamagedCacheIsListedAgainAndRewritten) {
  Listed(false);
  const std::string good = ReadAll(cache_);
  ASSERT_FALSE(good.empty());
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x20;
  std::string otherVersion = good;
  otherVersion[8] ^= 1;
  const std::string damaged[] = {"", "KFXFONTS", good.substr(0, good.size() - 1), good + "x", flipped,
                                 otherVersion, std::string(good.size(), '\0')};
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(bytes.size());
    WriteAll(cache_, bytes);
    EXPECT_EQ(Listed(false).size(), 2u);
    EXPECT_EQ(ReadAll(cache_), good);
  }
}

TEST_F(FontListCacheTest, UnwritableCacheFolderListsEveryTime) {
  WriteAll(root_ + "/file", "not a folder");
  cache_ = root_ + "/file/kanafix/fonts.cache";
  EXPECT_EQ(Listed(false).size(), 2u);
  EXPECT_EQ(Listed(false).size(), 2u);
  cache_.clear();
  EXPECT_EQ(Listed(false).size(), 2u);
}

// What the catalogue answers, name by name.
std::vector<std::string> Answers() {
  SystemFontCatalog catalog;
  std::vector<std::string> answers;
  for (const char* name : {"Kanafix Gothic", "KanafixSans-Italic", "Kanafix Sans Italic", "MS Gothic", "Missing"}) {
    SystemFontCatalog::Lookup found = catalog.LookUp(name);
    answers.push_back(std::string(name) + " -> " + (found.record ? found.record->fullName : "(none)") + " / " +
                      found.standIn);
  }
  answers.push_back("faces " + std::to_string(catalog.FaceCount()));
  return answers;
}

// The catalogue (what the exports and the tool use) answers alike with the
// cache cold, warm and turned off.
TEST_F(FontListCacheTest, CatalogueAnswersAlikeWithAndWithoutTheCache) {
  const char* savedCache = std::getenv("XDG_CACHE_HOME");
  const std::string saved = savedCache ? savedCache : "";
  setenv("XDG_CACHE_HOME", (root_ + "/xdg").c_str(), 1);
  setenv("KANAFIX_FONT_CACHE", "0", 1);
  const std::vector<std::string> uncached = Answers();
  EXPECT_TRUE(FontListCachePath().empty());
  unsetenv("KANAFIX_FONT_CACHE");
  const std::string path = FontListCachePath();
  EXPECT_EQ(path.rfind(root_ + "/xdg/kanafix/", 0), 0u);
  EXPECT_EQ(Answers(), uncached);  // cold: lists and writes
  bool fromCache = false;
  CachedFontFaces(path, &fromCache);
  EXPECT_TRUE(fromCache);
  EXPECT_EQ(Answers(), uncached);  // warm
  EXPECT_EQ(uncached.front(), "Kanafix Gothic -> Kanafix Gothic / ");
  EXPECT_EQ(uncached.back(), "faces 2");
  savedCache ? setenv("XDG_CACHE_HOME", saved.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
}

// What a run takes from the faces: every metrics field, the widths of the
// whole range and which of some characters each face lacks, as one text.
std::string FaceAnswers() {
  SystemFontCatalog catalog;
  std::string text;
  for (const char* name : {"Kanafix Gothic", "Kanafix Sans Italic"}) {
    TrueTypeInfo* info = catalog.GetTrueTypeInfo(name);
    text += name;
    if (!info) {
      text += " (none)\n";
      continue;
    }
    const FaceMetrics& m = *info;
    text += " charset " + std::to_string(m.lfCharSet) + " pitch " + std::to_string(m.lfPitchAndFamily) + "/" +
            std::to_string(m.tmPitchAndFamily) + " range " + std::to_string(m.tmFirstChar) + "-" +
            std::to_string(m.tmLastChar) + " box " + std::to_string(m.otmrcFontBox.left) + "," +
            std::to_string(m.otmrcFontBox.top) + "," + std::to_string(m.otmrcFontBox.right) + "," +
            std::to_string(m.otmrcFontBox.bottom) + " ascent " + std::to_string(m.otmMacAscent) + " descent " +
            std::to_string(m.otmMacDescent) + " italic " + std::to_string(m.otmItalicAngle) + " panose";
    for (uint8_t p : m.otmPanoseNumber) text += " " + std::to_string(p);
    text += "\n widths";
    for (int code = info->tmFirstChar; code <= info->tmLastChar; ++code) {
      const ABC* abc = info->GetCharABC(code);
      text += abc ? " " + std::to_string(abc->abcA + abc->abcB + abc->abcC) : " ?";
    }
    std::vector<uint32_t> missing;
    std::string family;
    const bool read = ReadFaceCoverage(info->WidthSourceFile(), info->WidthSourceIndex(),
                                       {0x41, 0x5A, 0xFF71, 0x3042, 0x6F22, 0x10FFFF, 0x110000, 0xFFFFFFFF},
                                       missing, family);
    text += "\n coverage " + std::string(read ? "read" : "unread") + " family " + family + " missing";
    for (uint32_t c : missing) text += " " + std::to_string(c);
    text += "\n";
  }
  return text;
}

// The records read from the faces' own files are kept in the cache file, and
// answer alike without opening any font file while the files are unchanged.
class FaceRecordCacheTest : public FontListCacheTest {
protected:
  void SetUp() override {
    FontListCacheTest::SetUp();
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    hadXdg_ = xdg != nullptr;
    savedXdg_ = xdg ? xdg : "";
    setenv("XDG_CACHE_HOME", (root_ + "/xdg").c_str(), 1);
    unsetenv("KANAFIX_FONT_CACHE");
    for (const char* font : {"kfgothic.ttf", "kfsans.ttf"}) Age(fonts_ + "/" + font, 7200);
    Age(fonts_, 3600);
  }
  void TearDown() override {
    hadXdg_ ? setenv("XDG_CACHE_HOME", savedXdg_.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
    FontListCacheTest::TearDown();
  }
  // FaceAnswers from a new catalogue, and how many faces it opened from their
  // files (faces kept open by an earlier catalogue are closed first).
  std::pair<std::string, size_t> Run() {
    ReleaseOpenFaces();
    const size_t before = FaceFilesOpened();
    std::string answers = FaceAnswers();
    return {answers, FaceFilesOpened() - before};
  }

  bool hadXdg_ = false;
  std::string savedXdg_;
};

TEST_F(FaceRecordCacheTest, AWarmCatalogueOpensNoFontFileAndAnswersAlike) {
  setenv("KANAFIX_FONT_CACHE", "0", 1);
  const auto [uncached, openedUncached] = Run();
  unsetenv("KANAFIX_FONT_CACHE");
  EXPECT_NE(uncached.find("Kanafix Gothic charset 128"), std::string::npos) << uncached;
  EXPECT_NE(uncached.find("coverage read family Kanafix"), std::string::npos) << uncached;
  EXPECT_GT(openedUncached, 0u);

  const auto [cold, openedCold] = Run();
  EXPECT_EQ(cold, uncached);
  EXPECT_GT(openedCold, 0u);
  for (int warm = 0; warm < 2; ++warm) {
    const auto [answers, opened] = Run();
    EXPECT_EQ(answers, uncached);
    EXPECT_EQ(opened, 0u) << "warm run " << warm;
  }
}

TEST_F(FaceRecordCacheTest, AChangedFontFileIsReadAgain) {
  const std::string before = Run().first;
  ASSERT_EQ(Run().second, 0u);
  const std::string gothic = fonts_ + "/kfgothic.ttf";

  // Touched: the same bytes under a new time are read again, with the same answers.
  Age(gothic, 5000);
  auto [touched, openedTouched] = Run();
  EXPECT_EQ(touched, before);
  EXPECT_GT(openedTouched, 0u);
  EXPECT_EQ(Run().second, 0u);

  // Overwritten in place by another face (the folder unchanged, so the listing
  // still holds): its metrics are the new file's, not the cached ones. The
  // folder is left alone: setting its time changes its ctime, which makes
  // the listing be read again, and fontconfig's own cache of the folder then
  // answers by whether its time landed on the same second as before.
  WriteAll(gothic, ReadAll(std::string(KOYO_FIXTURE_FONTS) + "/kfpgothic.ttf"));
  Age(gothic, 4000);
  auto [replaced, openedReplaced] = Run();
  EXPECT_GT(openedReplaced, 0u);
  EXPECT_NE(replaced, before);
  EXPECT_NE(replaced.find("Kanafix Gothic charset 128 pitch 34/"), std::string::npos) << replaced;  // proportional
  EXPECT_EQ(Run(), std::make_pair(replaced, size_t(0)));
}

// A file changed a moment ago may change again under the same time stamp:
// what is read from it is used, not kept.
TEST_F(FaceRecordCacheTest, AFontFileChangedJustNowIsNotKept) {
  Age(fonts_ + "/kfgothic.ttf", 0);
  Age(fonts_, 3600);
  const auto [first, openedFirst] = Run();
  EXPECT_GT(openedFirst, 0u);
  const auto [second, openedSecond] = Run();
  EXPECT_EQ(second, first);
  EXPECT_GT(openedSecond, 0u);  // the gothic face again; the sans face came from the cache
}

TEST_F(FaceRecordCacheTest, ADamagedCacheIsRebuiltWithItsRecords) {
  const std::string answers = Run().first;
  const std::string path = FontListCachePath();
  std::string bytes = ReadAll(path);
  ASSERT_GT(bytes.size(), 100u);
  bytes[bytes.size() - 20] ^= 0x01;  // inside the last face's record
  WriteAll(path, bytes);
  auto [rebuilt, opened] = Run();
  EXPECT_EQ(rebuilt, answers);
  EXPECT_GT(opened, 0u);
  EXPECT_EQ(Run(), std::make_pair(answers, size_t(0)));
}

TEST(FontListCodec, EveryCutOfAFileIsRefused) {
  FontListStamp stamp;
  stamp.environment = "FONTCONFIG_FILE=/x\n";
  stamp.watched.push_back(WatchPath("/"));
  stamp.watched.push_back(WatchPath("/no/such/path"));
  FontFaceEntry face;
  face.file = "/f.ttf";
  face.index = 2;
  face.fullName = "Kanafix Gothic";
  face.japaneseName = "\x82\xa9\x82\xc8";
  face.families = {"Kanafix", "\x82\xa9"};
  face.coversJapanese = true;
  FaceRecord record;
  record.source = WatchPath("/");
  record.source.path = face.file;
  record.kept = true;
  record.metrics.lfCharSet = 128;
  record.metrics.tmFirstChar = 0x20;
  record.metrics.tmLastChar = 0x22;
  record.metrics.otmPanoseNumber[3] = 9;
  record.metrics.otmrcFontBox = {-50, 900, 1000, -200};
  record.metrics.otmMacDescent = -200;
  record.advances = {500, -1, 250};
  record.coverage.emplace();
  record.coverage->family = "Kanafix";
  for (uint32_t c : {0x41u, 0x3042u, 0x10FFFFu}) record.coverage->Add(c);
  face.record = record;
  FontFaceEntry notKept;
  notKept.file = "/n.ttf";
  notKept.record.emplace();
  notKept.record->source = WatchPath("/");
  notKept.record->source.path = notKept.file;
  const std::string bytes = EncodeFontList(stamp, {face, FontFaceEntry{}, notKept});

  auto decoded = DecodeFontList(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->first.environment, stamp.environment);
  EXPECT_EQ(decoded->first.watched, stamp.watched);
  EXPECT_FALSE(decoded->first.watched[1].exists);
  ASSERT_EQ(decoded->second.size(), 3u);
  EXPECT_EQ(decoded->second[0].record, face.record);
  EXPECT_FALSE(decoded->second[1].record);
  EXPECT_EQ(decoded->second[2].record, notKept.record);
  EXPECT_TRUE(decoded->second[0].record->coverage->Covers(0x3042));
  EXPECT_FALSE(decoded->second[0].record->coverage->Covers(0x3041));
  EXPECT_EQ(decoded->second[0].index, 2);
  EXPECT_EQ(decoded->second[0].japaneseName, face.japaneseName);
  EXPECT_EQ(decoded->second[0].families, face.families);
  EXPECT_TRUE(decoded->second[0].coversJapanese);
  for (size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_FALSE(DecodeFontList(bytes.substr(0, cut))) << cut;
}

// A record is refused unless it is of the face's own file, as it existed, in a
// known character set, with a range, one advance per code of it or none, and
// coverage pages in order, in range and not empty.
TEST(FontListCodec, RecordsOutOfBoundsAreRefused) {
  FontFaceEntry face;
  face.file = "/f.ttf";
  face.record.emplace();
  FaceRecord& good = *face.record;
  good.source = WatchPath("/");
  good.source.path = face.file;
  good.kept = true;
  good.metrics.tmFirstChar = 0x20;
  good.metrics.tmLastChar = 0x21;
  good.advances = {1, 2};
  good.coverage.emplace();
  good.coverage->Add(0x3042);
  good.coverage->Add(0x4E00);
  ASSERT_TRUE(DecodeFontList(EncodeFontList({}, {face})));

  struct Case {
    const char* what;
    void (*damage)(FaceRecord&);
  };
  const Case cases[] = {
      {"another file", [](FaceRecord& r) { r.source.path = "/g.ttf"; }},
      {"a file that did not exist", [](FaceRecord& r) { r.source.exists = false; }},
      {"an unknown character set", [](FaceRecord& r) { r.metrics.lfCharSet = 1; }},
      {"a range backwards", [](FaceRecord& r) { r.metrics.tmFirstChar = 0x22; }},
      {"too few advances", [](FaceRecord& r) { r.advances.pop_back(); }},
      {"too many advances", [](FaceRecord& r) { r.advances.push_back(3); }},
  };
  for (const Case& c : cases) {
    FontFaceEntry damaged = face;
    c.damage(*damaged.record);
    EXPECT_FALSE(DecodeFontList(EncodeFontList({}, {damaged}))) << c.what;
  }

  // The coverage never holds bad pages: they are written into the bytes of
  // the second page (0x4E, after page 0x30) instead.
  auto pageBytes = [](uint32_t number, uint8_t firstBits) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(number >> (8 * i));
    bytes += static_cast<char>(firstBits);
    return bytes + std::string(31, '\0');
  };
  const std::string valid = EncodeFontList({}, {face});
  const std::string body = valid.substr(0, valid.size() - 8);
  const size_t second = body.size() - 36;
  ASSERT_EQ(body.substr(second, 4), pageBytes(0x4E, 0).substr(0, 4));
  struct PageCase {
    const char* what;
    uint32_t number;
    uint8_t firstBits;
  };
  const PageCase pageCases[] = {
      {"pages out of order", 0x20, 0x01},
      {"the same page twice", 0x30, 0x01},
      {"a page past U+10FFFF", FaceCoverage::kPageCount, 0x01},
      {"an empty page", 0x4E, 0x00},
  };
  for (const PageCase& c : pageCases) {
    const std::string damaged = body.substr(0, second) + pageBytes(c.number, c.firstBits);
    EXPECT_FALSE(DecodeFontList(SealFontList(damaged))) << c.what;
  }
  EXPECT_TRUE(DecodeFontList(SealFontList(body.substr(0, second) + pageBytes(0x4F, 0x80))));
}

TEST(FontListCodec, StampHoldsUntilTheEnvironmentOrAPathChanges) {
  char pattern[] = "/tmp/kanafix-stamp-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  FontListStamp stamp;
  stamp.environment = "E";
  stamp.watched = {WatchPath(dir), WatchPath(dir + "/later")};
  EXPECT_TRUE(StampStillHolds(stamp, "E"));
  EXPECT_FALSE(StampStillHolds(stamp, "F"));
  WriteAll(dir + "/later", "x");  // a missing path that appears
  FontListStamp fresh = stamp;
  fresh.watched[0] = WatchPath(dir);
  EXPECT_FALSE(StampStillHolds(fresh, "E"));
  std::system(("rm -rf '" + dir + "'").c_str());
}

struct CachePathCase {
  const char* xdg;   // null: unset
  const char* home;  // null: unset
  const char* off;   // KANAFIX_FONT_CACHE, null: unset
  const char* prefix;  // expected start; null: no cache
};

TEST(FontListCachePath, FollowsTheUsersCacheFolder) {
  const CachePathCase cases[] = {
      {"/x/cache", "/home/u", nullptr, "/x/cache/kanafix/fonts-"},
      {nullptr, "/home/u", nullptr, "/home/u/.cache/kanafix/fonts-"},
      {"relative", "/home/u", nullptr, "/home/u/.cache/kanafix/fonts-"},
      {"", "/home/u", nullptr, "/home/u/.cache/kanafix/fonts-"},
      {nullptr, nullptr, nullptr, nullptr},
      {"/x/cache", "/home/u", "0", nullptr},
      {"/x/cache", "/home/u", "1", "/x/cache/kanafix/fonts-"},
  };
  const char* names[] = {"XDG_CACHE_HOME", "HOME", "KANAFIX_FONT_CACHE", "FONTCONFIG_FILE"};
  std::string saved[4];
  bool had[4];
  for (int i = 0; i < 4; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    saved[i] = v ? v : "";
  }
  for (const CachePathCase& c : cases) {
    const char* values[] = {c.xdg, c.home, c.off};
    for (int i = 0; i < 3; ++i) values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
    const std::string path = FontListCachePath();
    SCOPED_TRACE(path);
    if (!c.prefix) {
      EXPECT_TRUE(path.empty());
    } else {
      EXPECT_EQ(path.rfind(c.prefix, 0), 0u);
    }
  }
  // Another configuration, another file: runs under each keep their own.
  setenv("XDG_CACHE_HOME", "/x", 1);
  setenv("FONTCONFIG_FILE", "/a.conf", 1);
  const std::string a = FontListCachePath();
  setenv("FONTCONFIG_FILE", "/b.conf", 1);
  EXPECT_NE(FontListCachePath(), a);
  for (int i = 0; i < 4; ++i) had[i] ? setenv(names[i], saved[i].c_str(), 1) : unsetenv(names[i]);
}

}  // namespace
}  // namespace koyo
