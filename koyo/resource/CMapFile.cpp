/*
 * Loads a CMap from a file, from bytes in memory, or by name (a file in the process's CMap
 * directory, else the built-in tables), and converts between character codes, CIDs and Unicode
 * with it. Parsing fills the codespace, notdef, cid, bfchar and bfrange lists; a usecmap name
 * loads a second CMapFile into used_, and a chain of names passed down the loads stops
 * self-reference, cycles and too deep nesting. Every Load call starts with Clear and clears again
 * on failure. Lookups build the range indexes on first use and remember each answered code, CID or
 * value in a map of pointers into the lists. Code and CID range lookups fall through to the used
 * CMap; bf lookups do not.
 */
#include "koyo/resource/CMapFile.h"

#include <algorithm>

#include "koyo/platform/Files.h"
#include "koyo/platform/ProcessDirs.h"
#include "koyo/resource/CMapData.h"
#include "koyo/resource/LineReader.h"
#include "koyo/resource/TokenText.h"

namespace koyo {

namespace {

// The section of begin/end lines the parser is in; kOutside reads dictionary keys, usecmap and
// begin keywords, the others collect entries.
enum class State { kOutside, kCodespace, kNotdef, kCIDRange, kBFChar, kBFRange };

// No line breaks here: LineReader hands over one line at a time.
constexpr std::string_view kSeparators = " \t\f";
// An announced entry count reserves at most this much room up front; the lists
// still grow past it when the data really holds more.
constexpr int32_t kMaxReserve = 10000;

// Any end keyword returns to kOutside, whichever section is open, so endbfchar also ends a
// cidrange section.
bool IsEndKeyword(std::string_view tok) {
  return tok == "endcodespacerange" || tok == "endnotdefrange" || tok == "endcidrange" ||
         tok == "endbfchar" || tok == "endbfrange";
}

// state is written only on a match; on false it is left as it was.
bool BeginState(std::string_view tok, State& state) {
  if (tok == "begincodespacerange") state = State::kCodespace;
  else if (tok == "beginnotdefrange") state = State::kNotdef;
  else if (tok == "begincidrange") state = State::kCIDRange;
  else if (tok == "beginbfchar") state = State::kBFChar;
  else if (tok == "beginbfrange") state = State::kBFRange;
  else return false;
  return true;
}

// Tokens per entry: a codespace range (low, high) and a bfchar (source, destination) take two;
// notdef, cid and bfrange entries take three.
size_t EntryWidth(State state) {
  return state == State::kCodespace || state == State::kBFChar ? 2 : 3;
}

// Through unsigned char, so a byte of 0x80 or above becomes 128 to 255 rather than a negative
// value before it is shifted.
uint16_t Byte(char c) { return static_cast<unsigned char>(c); }

// A codespace, notdef or cid range from its tokens. Codes of different or
// unsupported lengths give an unusable entry (length 0).
CMapRange MakeRange(std::string_view lowTok, std::string_view highTok, uint16_t cid, bool cidRange) {
  CMapRange r;
  std::string low, high;
  if (DecodeHexString(lowTok, low) && DecodeHexString(highTok, high)) {
    // Both ends must have the same length; one byte against two bytes, or more than two bytes,
    // keeps the entry unusable.
    if (low.size() == 1 && high.size() == 1) {
      r.low = Byte(low[0]);
      r.high = Byte(high[0]);
      r.length = 1;
    } else if (low.size() == 2 && high.size() == 2) {
      // Big-endian: the bytes 81 40 give 0x8140.
      r.low = static_cast<uint16_t>(Byte(low[0]) << 8 | Byte(low[1]));
      r.high = static_cast<uint16_t>(Byte(high[0]) << 8 | Byte(high[1]));
      r.length = 2;
    }
  }
  r.firstCID = cid;
  // A codespace or notdef entry maps all its codes to one CID, and CodeToCID reads firstCID ==
  // lastCID as that case.
  if (!cidRange) r.lastCID = cid;
  else if (r.length != 0) r.lastCID = static_cast<uint16_t>(cid + (r.high - r.low));
  return r;
}

// A bf source or destination: the first two bytes of the hexadecimal string,
// big-endian; a single byte counts as followed by a zero byte.
bool TwoByteValue(std::string_view tok, uint16_t& value, uint16_t* length = nullptr) {
  std::string bytes;
  if (!DecodeHexString(tok, bytes)) return false;
  // Anything but exactly one byte counts as two, an empty or longer string included.
  if (length) *length = bytes.size() == 1 ? 1 : 2;
  value = 0;
  // <41> gives 0x4100, <3042> gives 0x3042, an empty string 0; bytes past the second are ignored.
  if (!bytes.empty()) value = static_cast<uint16_t>(Byte(bytes[0]) << 8);
  if (bytes.size() >= 2) value = static_cast<uint16_t>(value | Byte(bytes[1]));
  return true;
}

// A name that may be looked up as a file: no path separators, not empty, not a
// directory reference. Other names only reach the built-in tables.
bool IsPlainFileName(const std::string& name) {
  // An embedded NUL is refused because the path is later used as a C string, which would end
  // there.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

// The caches hold pointers into the range lists, so they must go with them; resetting used_ frees
// the whole used chain.
void CMapFile::Clear() {
  name_.clear();
  registry_.clear();
  ordering_.clear();
  supplement_ = version_ = mode_ = writingMode_ = 0;
  usedName_.clear();
  used_.reset();
  codespace_.clear();
  notdef_.clear();
  cid_.clear();
  bfChars_.clear();
  bfRanges_.clear();
  oneByteCache_.clear();
  twoByteCache_.clear();
  cidCache_.clear();
  codeCache_.clear();
  unicodeCache_.clear();
  indexes_.reset();
}

// Starts with an empty chain; the file's own name joins it only once parsing has found it (see
// LoadUsed).
bool CMapFile::LoadFile(const std::string& path, bool skipHeader) {
  std::vector<std::string> chain;
  return LoadFileChain(path, skipHeader, chain);
}

// Null data with size 0 is parsed as empty input: it fails when the header is required and gives
// an empty map when skipHeader is set.
bool CMapFile::LoadData(const char* data, size_t size, bool skipHeader) {
  std::vector<std::string> chain;
  Clear();
  if (!data && size != 0) return false;
  bool ok = Parse(data, size, skipHeader, chain);
  if (!ok) Clear();
  return ok;
}

bool CMapFile::LoadByName(const std::string& name) {
  std::vector<std::string> chain;
  return LoadByNameChain(name, chain);
}

// The name is put on the chain first, so a built-in CMap whose used CMaps lead back to it is
// refused.
bool CMapFile::LoadBuiltin(const std::string& name) {
  std::vector<std::string> chain;
  chain.push_back(name);
  return LoadBuiltinChain(name, chain);
}

bool CMapFile::LoadFileChain(const std::string& path, bool skipHeader, std::vector<std::string>& chain) {
  Clear();
  std::string data;
  if (!ReadWholeFile(path, data)) return false;
  bool ok = Parse(data.data(), data.size(), skipHeader, chain);
  if (!ok) Clear();
  return ok;
}

// The name stays on the chain only while it and its used CMaps load, so the chain holds just the
// current path of names.
bool CMapFile::LoadByNameChain(const std::string& name, std::vector<std::string>& chain) {
  Clear();
  chain.push_back(name);
  bool ok = false;
  if (IsPlainFileName(name)) {
    std::string dir = platform::ProcessCMapDirectory();
    // A separator is added only when missing; an empty directory leaves the bare name.
    if (!dir.empty() && dir.back() != platform::kPathSeparator) dir += platform::kPathSeparator;
    std::string path = dir + name;
    // A file that exists but fails to parse also falls back to the built-in tables below.
    if (platform::FileExists(path.c_str())) ok = LoadFileChain(path, false, chain);
  }
  if (!ok) ok = LoadBuiltinChain(name, chain);
  chain.pop_back();
  return ok;
}

// The scan runs through all entries, so with duplicate names the last wins. Version and mode stay
// 0 for built-in maps.
bool CMapFile::LoadBuiltinChain(const std::string& name, std::vector<std::string>& chain) {
  Clear();
  const resource_data::BuiltinCMap* found = nullptr;
  for (size_t i = 0; i < resource_data::kBuiltinCMapCount; ++i) {
    if (name == resource_data::kBuiltinCMaps[i].name) found = &resource_data::kBuiltinCMaps[i];
  }
  if (!found) return false;
  name_ = found->name;
  registry_ = "Adobe";
  ordering_ = found->ordering;
  supplement_ = found->supplement;
  writingMode_ = found->writingMode;
  auto fill = [](std::vector<CMapRange>& list, const resource_data::CMapRangeData* data, size_t count,
                 bool cidRange) {
    list.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      const auto& d = data[i];
      // Same lastCID rule as MakeRange: the cid plus the width of the range for cid ranges, the
      // cid itself otherwise.
      uint16_t last = cidRange ? static_cast<uint16_t>(d.cid + (d.high - d.low)) : d.cid;
      list.push_back(CMapRange{d.low, d.high, d.cid, last, d.length});
    }
  };
  fill(codespace_, found->codespace, found->codespaceCount, false);
  fill(notdef_, found->notdef, found->notdefCount, false);
  fill(cid_, found->cid, found->cidCount, true);
  if (found->usedCMap) {
    usedName_ = found->usedCMap;
    // A used CMap that cannot load makes this load fail as a whole.
    if (!LoadUsed(chain)) {
      Clear();
      return false;
    }
  }
  return true;
}

// Example of a cycle: A uses B, B uses A. Loading A puts A on the chain; B's load then finds A
// there and fails, so A fails too.
bool CMapFile::LoadUsed(std::vector<std::string>& chain) {
  if (usedName_ == name_) return false;
  if (std::find(chain.begin(), chain.end(), usedName_) != chain.end()) return false;
  if (chain.size() > static_cast<size_t>(kMaxUseDepth)) return false;
  bool pushed = !name_.empty();
  if (pushed) chain.push_back(name_);
  // Loaded into a separate object so that used_ is set only after it has loaded.
  auto used = std::make_unique<CMapFile>();
  bool ok = used->LoadByNameChain(usedName_, chain);
  if (pushed) chain.pop_back();
  if (!ok) return false;
  used_ = std::move(used);
  return true;
}

// Entries are read within one line: the entry list starts empty on each line, so an entry split
// over lines is dropped, while the open section carries over.
bool CMapFile::Parse(const char* data, size_t size, bool skipHeader, std::vector<std::string>& chain) {
  LineReader reader(data, size);
  std::string pendingRegistry, pendingOrdering;
  int32_t pendingSupplement = -1;
  State state = State::kOutside;
  bool first = true;
  std::string_view line;
  while (reader.Next(line)) {
    if (first) {
      first = false;
      if (!skipHeader) {
        // Without skipHeader the first line must equal kHeader exactly.
        if (line != kHeader) return false;
        continue;
      }
    }
    // Everything after %%EOF is ignored.
    if (line == "%%EOF") break;
    // "%%Title: (name registry ordering supplement)" sets the four fields; /CMapName and a
    // complete Registry, Ordering and Supplement found later replace them.
    if (line.substr(0, 8) == "%%Title:") {
      std::string_view rest = line.substr(8);
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
      if (rest.size() >= 2 && rest.front() == '(' && rest.back() == ')') {
        auto parts = SplitTokens(rest.substr(1, rest.size() - 2), kSeparators);
        if (parts.size() >= 4) {
          name_ = parts[0];
          registry_ = parts[1];
          ordering_ = parts[2];
          supplement_ = ToInt16(LeadingInteger(parts[3]));
        }
      }
      continue;
    }
    if (line.front() == '%') continue;

    // Tokens are string views into the data, so entry and MakeRange read them before the next
    // line.
    auto tokens = SplitTokens(line, kSeparators);
    std::vector<std::string_view> entry;
    size_t i = 0;
    while (i < tokens.size()) {
      std::string_view tok = tokens[i];
      bool hasNext = i + 1 < tokens.size();
      if (state == State::kOutside) {
        // True for the "key value def" form, e.g. "/CMapName /Foo def"; the value is the next
        // token.
        auto defined = [&](size_t at) { return at + 2 < tokens.size() && tokens[at + 2] == "def"; };
        // Keys are matched by prefix. Registry, Ordering and Supplement take the next token
        // without needing def and are applied only after the whole file is read.
        if (tok.substr(0, 9) == "/Registry") {
          if (hasNext) pendingRegistry = DecodeLiteralString(tokens[++i]);
        } else if (tok.substr(0, 9) == "/Ordering") {
          if (hasNext) pendingOrdering = DecodeLiteralString(tokens[++i]);
        } else if (tok.substr(0, 11) == "/Supplement") {
          if (hasNext) pendingSupplement = LeadingInteger(tokens[++i]);
        } else if (tok.substr(0, 9) == "/CMapName") {
          if (defined(i)) name_ = DecodeName(tokens[++i]);
        } else if (tok.substr(0, 12) == "/CMapVersion") {
          if (defined(i)) version_ = ToInt16(LeadingInteger(tokens[++i]));
        } else if (tok.substr(0, 9) == "/CMapMode") {
          if (defined(i)) mode_ = ToInt16(LeadingInteger(tokens[++i]));
        } else if (tok.substr(0, 6) == "/WMode") {
          if (defined(i)) writingMode_ = ToInt16(LeadingInteger(tokens[++i]));
        } else if (hasNext && tokens[i + 1] == "usecmap") {
          usedName_ = DecodeName(tok);
          ++i;
        } else if (State next; hasNext && BeginState(tokens[i + 1], next)) {
          // The count before a begin keyword only reserves room, clamped to 0 to 10000: "100
          // begincidrange" reserves 100, a negative count nothing.
          size_t room = static_cast<size_t>(std::clamp(LeadingInteger(tok), 0, kMaxReserve));
          if (next == State::kCodespace) codespace_.reserve(codespace_.size() + room);
          if (next == State::kNotdef) notdef_.reserve(notdef_.size() + room);
          if (next == State::kCIDRange) cid_.reserve(cid_.size() + room);
          if (next == State::kBFChar) bfChars_.reserve(bfChars_.size() + room);
          if (next == State::kBFRange) bfRanges_.reserve(bfRanges_.size() + room);
          state = next;
          ++i;
        }
        // Unrecognised tokens outside sections are skipped.
        ++i;
        continue;
      }

      ++i;
      if (IsEndKeyword(tok)) {
        state = State::kOutside;
        entry.clear();
        continue;
      }
      entry.push_back(tok);
      if (state == State::kBFRange && entry.size() == 3 && tok.front() == '[') {
        // An array of destinations: not supported; the entry is dropped.
        while (tok.back() != ']' && i < tokens.size()) tok = tokens[i++];
        entry.clear();
        continue;
      }
      // Waits until the entry has all its tokens; they may be spread over the line with end
      // keywords between them ignored.
      if (entry.size() < EntryWidth(state)) continue;
      switch (state) {
        case State::kCodespace:
          codespace_.push_back(MakeRange(entry[0], entry[1], 0, false));
          break;
        case State::kNotdef:
          notdef_.push_back(MakeRange(entry[0], entry[1], ToUInt16(LeadingInteger(entry[2])), false));
          break;
        case State::kCIDRange:
          cid_.push_back(MakeRange(entry[0], entry[1], ToUInt16(LeadingInteger(entry[2])), true));
          break;
        case State::kBFChar: {
          uint16_t source, dest, length;
          if (TwoByteValue(entry[0], source, &length) && TwoByteValue(entry[1], dest))
            bfChars_.push_back(CMapBFRange{source, source, dest, dest, length});
          break;
        }
        case State::kBFRange: {
          uint16_t low, high, dest, length;
          if (TwoByteValue(entry[0], low, &length) && TwoByteValue(entry[1], high) && TwoByteValue(entry[2], dest)) {
            // One-byte sources are kept as byte << 8, so their difference is shifted back: <20>
            // <7E> gives 0x2000 and 0x7E00, a span of 0x5E, and lastDest is dest + 94.
            const uint16_t span = static_cast<uint16_t>(length == 1 ? (high - low) >> 8 : high - low);
            bfRanges_.push_back(CMapBFRange{low, high, dest, static_cast<uint16_t>(dest + span), length});
          }
          break;
        }
        case State::kOutside:
          break;
      }
      entry.clear();
    }
  }
  // first still true means not even one line was read.
  if (first && !skipHeader) return false;  // no header line at all

  // Applied only when all three were given, so a partial dictionary leaves the title's values.
  if (!pendingRegistry.empty() && !pendingOrdering.empty() && pendingSupplement >= 0) {
    registry_ = pendingRegistry;
    ordering_ = pendingOrdering;
    supplement_ = ToInt16(pendingSupplement);
  }
  // Loaded last, once name_ is known and can be put on the chain.
  if (!usedName_.empty()) return LoadUsed(chain);
  return true;
}

// Const but fills the mutable indexes_. Each index covers only the entries its last function
// admits: one-byte and two-byte ranges are searched apart, and unusable or reversed entries are
// left out.
void CMapFile::BuildIndexes() const {
  auto idx = std::make_unique<Indexes>();
  auto low = [](const CMapRange& r) { return r.low; };
  auto high = [](const CMapRange& r) { return r.high; };
  auto oneByte = [](const CMapRange& r) { return r.length == 1; };
  auto twoByte = [](const CMapRange& r) { return r.length == 2; };
  idx->notdef1.Build(notdef_, low, high, oneByte);
  idx->notdef2.Build(notdef_, low, high, twoByte);
  idx->cid1.Build(cid_, low, high, oneByte);
  idx->cid2.Build(cid_, low, high, twoByte);
  idx->cidByCID.Build(
      cid_, [](const CMapRange& r) { return r.firstCID; }, [](const CMapRange& r) { return r.lastCID; },
      [](const CMapRange& r) { return r.length != 0 && r.firstCID <= r.lastCID; });
  auto bfLow = [](const CMapBFRange& r) { return r.low; };
  auto bfHigh = [](const CMapBFRange& r) { return r.high; };
  auto bfFirst = [](const CMapBFRange& r) { return r.firstDest; };
  auto bfLast = [](const CMapBFRange& r) { return r.lastDest; };
  auto codesInOrder = [](const CMapBFRange& r) { return r.low <= r.high; };
  auto destsInOrder = [](const CMapBFRange& r) { return r.firstDest <= r.lastDest; };
  idx->bfCharCode.Build(bfChars_, bfLow, bfHigh, codesInOrder);
  idx->bfRangeCode.Build(bfRanges_, bfLow, bfHigh, codesInOrder);
  idx->bfCharDest.Build(bfChars_, bfFirst, bfLast, destsInOrder);
  idx->bfRangeDest.Build(bfRanges_, bfFirst, bfLast, destsInOrder);
  indexes_ = std::move(idx);
}

const CMapRange* CMapFile::FindCodeRange(const unsigned char* codes, size_t remaining) const {
  if (!indexes_) BuildIndexes();
  uint16_t two = remaining >= 2 ? static_cast<uint16_t>(codes[0] << 8 | codes[1]) : 0;
  struct List {
    const std::vector<CMapRange>& ranges;
    const RangeIndex& one;
    const RangeIndex& two;
  };
  // notdef ranges are searched before cid ranges, so a code in both takes its notdef CID.
  const List lists[] = {{notdef_, indexes_->notdef1, indexes_->notdef2}, {cid_, indexes_->cid1, indexes_->cid2}};
  for (const List& list : lists) {
    size_t at = list.one.Find(codes[0]);
    // Of a one-byte and a two-byte match the lower list position is taken, i.e. the entry listed
    // first.
    if (remaining >= 2) at = std::min(at, list.two.Find(two));
    if (at != RangeIndex::npos) return &list.ranges[at];
  }
  return used_ ? used_->FindCodeRange(codes, remaining) : nullptr;
}

const CMapRange* CMapFile::FindCIDRange(uint16_t cid) const {
  if (!indexes_) BuildIndexes();
  size_t at = indexes_->cidByCID.Find(cid);
  if (at != RangeIndex::npos) return &cid_[at];
  return used_ ? used_->FindCIDRange(cid) : nullptr;
}

const CMapBFRange* CMapFile::FindBF(uint16_t value, bool byDestination) const {
  if (!indexes_) BuildIndexes();
  // bfchar entries are searched before bfrange entries.
  size_t at = (byDestination ? indexes_->bfCharDest : indexes_->bfCharCode).Find(value);
  if (at != RangeIndex::npos) return &bfChars_[at];
  at = (byDestination ? indexes_->bfRangeDest : indexes_->bfRangeCode).Find(value);
  if (at != RangeIndex::npos) return &bfRanges_[at];
  return nullptr;
}

// Returns the bytes written, two per CID; stops at a code no range covers or when fewer than two
// bytes of room remain.
size_t CMapFile::CodeToCID(unsigned char* out, size_t outSize, const unsigned char* codes, size_t length) {
  size_t written = 0;
  size_t i = 0;
  while (i < length && written + 2 <= outSize) {
    const CMapRange* r = nullptr;
    uint16_t two = i + 1 < length ? static_cast<uint16_t>(codes[i] << 8 | codes[i + 1]) : 0;
    // A byte cached as a one-byte code is taken before any two-byte reading of it and the next
    // byte.
    if (auto it = oneByteCache_.find(codes[i]); it != oneByteCache_.end()) {
      r = it->second;
    } else if (i + 1 < length) {
      if (auto it2 = twoByteCache_.find(two); it2 != twoByteCache_.end()) r = it2->second;
    }
    if (!r) {
      r = FindCodeRange(codes + i, length - i);
      if (!r) break;
      if (r->length == 1) oneByteCache_[codes[i]] = r;
      else twoByteCache_[two] = r;
    }
    uint16_t code = r->length == 1 ? codes[i] : two;
    // Example: range <8140>..<817E> from CID 633, code 0x8145 gives 638; a notdef range gives its
    // single CID for every code.
    uint16_t cid = r->firstCID == r->lastCID ? r->firstCID
                                             : static_cast<uint16_t>(r->firstCID + (code - r->low));
    out[written++] = static_cast<unsigned char>(cid >> 8);
    out[written++] = static_cast<unsigned char>(cid & 0xFF);
    i += r->length;
  }
  return written;
}

// Reads CIDs two bytes each, ignoring a trailing odd byte; a CID no cid range covers is skipped,
// not an error.
size_t CMapFile::CIDToCode(unsigned char* out, size_t outSize, const unsigned char* cids, size_t length) {
  size_t written = 0;
  for (size_t i = 0; i + 1 < length; i += 2) {
    uint16_t cid = static_cast<uint16_t>(cids[i] << 8 | cids[i + 1]);
    const CMapRange* r = nullptr;
    if (auto it = cidCache_.find(cid); it != cidCache_.end()) {
      r = it->second;
    } else {
      r = FindCIDRange(cid);
      if (!r) continue;
      cidCache_[cid] = r;
    }
    // Example: CID 638 in a range starting at 0x8140 with CID 633 gives code 0x8145.
    uint16_t code = static_cast<uint16_t>(cid + r->low - r->firstCID);
    // Stops at the first code that does not fit, so out never holds half a code.
    if (written + r->length > outSize) break;
    if (r->length == 2) out[written++] = static_cast<unsigned char>(code >> 8);
    out[written++] = static_cast<unsigned char>(code & 0xFF);
  }
  return written;
}

namespace {

// How much a character is wanted as the reading of a CID it shares with
// others: 0 ordinary, 1 a compatibility form.
int CompatibilityRank(uint16_t unicode) {
  const bool compatibility = (unicode >= 0x2E80 && unicode <= 0x2FDF) ||  // CJK and Kangxi radicals
                             (unicode >= 0xF900 && unicode <= 0xFAFF) ||  // compatibility ideographs
                             (unicode >= 0xFF00 && unicode <= 0xFFEF) ||  // full-width and half-width forms
                             (unicode >= 0x2000 && unicode <= 0x200A) ||  // typographic spaces
                             (unicode >= 0x0300 && unicode <= 0x036F) ||  // combining marks
                             (unicode >= 0x2200 && unicode <= 0x22FF);    // mathematical operators
  return compatibility ? 1 : 0;
}

}  // namespace

// The two-byte code of each cid range is taken as the Unicode value of its CID. This CMap's ranges
// come before its used CMaps'; for a CID reached twice the first code is kept unless a later one
// ranks lower.
void CMapFile::BuildUnicodeOfCID() {
  // The table reaches the highest CID mapped, not every 16-bit CID: the
  // built-in CMaps stop near 9000, and each page of an unused tail would
  // still be zeroed.
  uint32_t size = 0;
  for (const CMapFile* cmap = this; cmap; cmap = cmap->used_.get()) {
    for (const CMapRange& r : cmap->cid_) {
      if (r.length != 2 || r.high < r.low) continue;
      // Example: a range from CID 1000 whose high - low is 255 needs 1256 entries; the end is
      // clamped so the table never passes 65536.
      size = std::max(size, std::min<uint32_t>(r.firstCID + (r.high - r.low), 0xFFFF) + 1);
    }
  }
  unicodeOfCID_ = std::make_unique<std::vector<uint16_t>>(size, 0);
  std::vector<uint16_t>& best = *unicodeOfCID_;
  for (const CMapFile* cmap = this; cmap; cmap = cmap->used_.get()) {
    for (const CMapRange& r : cmap->cid_) {
      if (r.length != 2 || r.high < r.low) continue;
      for (uint32_t code = r.low; code <= r.high; ++code) {
        const uint32_t cid = r.firstCID + (code - r.low);
        // 0 marks a CID without a reading, so code 0 cannot be recorded.
        if (cid > 0xFFFF || code == 0) continue;
        uint16_t& kept = best[cid];
        const auto unicode = static_cast<uint16_t>(code);
        if (kept == 0 || CompatibilityRank(unicode) < CompatibilityRank(kept)) kept = unicode;
      }
    }
  }
}

size_t CMapFile::CIDToUnicode(unsigned char* out, size_t outSize, const unsigned char* cids, size_t length) {
  if (!unicodeOfCID_) BuildUnicodeOfCID();
  size_t written = 0;
  for (size_t i = 0; i + 1 < length && written + 2 <= outSize; i += 2) {
    const size_t cid = static_cast<size_t>(cids[i] << 8 | cids[i + 1]);
    // CIDs past the table or without a reading write nothing.
    const uint16_t unicode = cid < unicodeOfCID_->size() ? (*unicodeOfCID_)[cid] : 0;
    if (unicode == 0) continue;
    out[written++] = static_cast<unsigned char>(unicode >> 8);
    out[written++] = static_cast<unsigned char>(unicode & 0xFF);
  }
  return written;
}

namespace {

// The length of the codespace range of cmap or the CMaps it uses that holds
// the code at bytes; 0 when none does.
size_t MatchedCodeLength(const CMapFile& cmap, const unsigned char* bytes, size_t remaining) {
  for (const CMapFile* at = &cmap; at; at = at->UsedCMap()) {
    for (const CMapRange& range : at->CodespaceRanges()) {
      if (range.length == 0 || range.length > remaining || range.length > 2) continue;
      const uint16_t value = range.length == 1 ? bytes[0] : static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
      if (value >= range.low && value <= range.high) return range.length;
    }
  }
  return 0;
}

bool HasCodespace(const CMapFile& cmap) {
  for (const CMapFile* at = &cmap; at; at = at->UsedCMap()) {
    if (!at->CodespaceRanges().empty()) return true;
  }
  return false;
}

}  // namespace

size_t CMapFile::CodeToUnicode(unsigned char* out, size_t outSize, const unsigned char* codes,
                               size_t length) {
  // Codes are as long as the codespace range that holds them says (a simple
  // font's ToUnicode CMap has one-byte codes); without codespace ranges,
  // two bytes each.
  const bool bySpace = HasCodespace(*this);
  size_t written = 0;
  for (size_t i = 0; i < length && written + 2 <= outSize;) {
    const size_t n = bySpace ? MatchedCodeLength(*this, codes + i, length - i) : 2;
    // Only reached without codespace ranges: a lone last byte ends the reading.
    if (i + n > length) break;
    // A byte outside every codespace range, and a code no entry maps, read as
    // nothing; the codes after them are still read.
    if (n == 0) {
      ++i;
      continue;
    }
    // Sources are kept as two bytes, a one-byte source as its byte followed
    // by 0: a one-byte code is looked up the same way, and steps through a
    // range by 256.
    const uint16_t code = static_cast<uint16_t>(codes[i] << 8 | (n == 1 ? 0 : codes[i + 1]));
    const CMapBFRange* r = nullptr;
    if (auto it = codeCache_.find(code); it != codeCache_.end()) {
      r = it->second;
    } else {
      r = FindBF(code, false);
      if (!r) {
        i += n;
        continue;
      }
      codeCache_[code] = r;
    }
    const uint16_t offset = static_cast<uint16_t>(code - r->low);
    // Example: bfrange <20> <7E> to 0x0020; code 0x41 is kept as 0x4100, offset 0x2100 shifts to
    // 0x21, giving U+0041.
    const uint16_t value = static_cast<uint16_t>(r->firstDest + (n == 1 ? offset >> 8 : offset));
    out[written++] = static_cast<unsigned char>(value >> 8);
    out[written++] = static_cast<unsigned char>(value & 0xFF);
    i += n;
  }
  return written;
}

// Values with no bf entry are skipped; stops at the first code that does not fit in out.
size_t CMapFile::UnicodeToCode(unsigned char* out, size_t outSize, const unsigned char* text,
                               size_t length) {
  const bool bySpace = HasCodespace(*this);
  size_t written = 0;
  for (size_t i = 0; i + 1 < length; i += 2) {
    uint16_t value = static_cast<uint16_t>(text[i] << 8 | text[i + 1]);
    const CMapBFRange* r = nullptr;
    if (auto it = unicodeCache_.find(value); it != unicodeCache_.end()) {
      r = it->second;
    } else {
      r = FindBF(value, true);
      if (!r) continue;
      unicodeCache_[value] = r;
    }
    // The code as kept (a one-byte source as its byte followed by 0), then as
    // many of its bytes as its codespace range says, as CodeToUnicode reads it.
    const uint16_t offset = static_cast<uint16_t>(value - r->firstDest);
    // Reverse of the example above: U+0041 gives offset 0x21, shifted to 0x2100, and code 0x4100;
    // a one-byte codespace range then writes just 0x41.
    const uint16_t code = static_cast<uint16_t>(r->low + (r->length == 1 ? offset << 8 : offset));
    const unsigned char bytes[2] = {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF)};
    size_t n = bySpace ? MatchedCodeLength(*this, bytes, 2) : 2;
    // A code outside every codespace range is written with its source's own length.
    if (n == 0) n = r->length;
    if (written + n > outSize) break;
    for (size_t b = 0; b < n; ++b) out[written++] = bytes[b];
  }
  return written;
}

// Bytes outside every codespace range count as one byte, so a caller stepping through text always
// moves forward.
size_t CodeLengthAt(const CMapFile& cmap, const unsigned char* bytes, size_t remaining) {
  const size_t length = MatchedCodeLength(cmap, bytes, remaining);
  return length == 0 ? 1 : length;
}

}  // namespace koyo
