/*
 * Holds two constant tables describing every content operator, one per kind, and two lookups over
 * them. ContentOperatorOf indexes a table directly by type, so each table's rows must stay in the
 * order of its type enum. FindContentOperator instead searches a copy of all rows sorted by their
 * text packed into an integer, built once on first use.
 */
#include "koyo/content/ContentOperators.h"

#include <algorithm>
#include <array>

namespace koyo {

namespace {

using S = OperandShape;
// Short aliases so each table row fits on one line.
constexpr int32_t P = kPageDescriptionKind;
constexpr int32_t T = kTextKind;

// In type order within each kind.
constexpr ContentOperator kPageOperators[] = {
    {"q", P, kOp_q, 1, S::kNone, 0, 0},
    {"Q", P, kOp_Q, 1, S::kNone, 0, 0},
    {"cm", P, kOp_cm, 1, S::kNumbers, 6, 6},
    {"i", P, kOp_i, 2, S::kNumbers, 1, 1},
    {"J", P, kOp_J, 2, S::kNumbers, 1, 1},
    {"d", P, kOp_d, 2, S::kDash, 2, 2},
    {"j", P, kOp_j, 2, S::kNumbers, 1, 1},
    {"w", P, kOp_w, 2, S::kNumbers, 1, 1},
    {"M", P, kOp_M, 2, S::kNumbers, 1, 1},
    {"gs", P, kOp_gs, 2, S::kName, 1, 1},
    {"g", P, kOp_g, 4, S::kNumbers, 1, 1},
    {"G", P, kOp_G, 4, S::kNumbers, 1, 1},
    {"rg", P, kOp_rg, 4, S::kNumbers, 3, 3},
    {"RG", P, kOp_RG, 4, S::kNumbers, 3, 3},
    {"k", P, kOp_k, 4, S::kNumbers, 4, 4},
    {"K", P, kOp_K, 4, S::kNumbers, 4, 4},
    {"cs", P, kOp_cs, 4, S::kName, 1, 1},
    {"CS", P, kOp_CS, 4, S::kName, 1, 1},
    // DeviceN colours have up to 32 components.
    {"sc", P, kOp_sc, 4, S::kNumbers, 1, 32},
    {"SC", P, kOp_SC, 4, S::kNumbers, 1, 32},
    {"scn", P, kOp_scn, 4, S::kColorPattern, 1, 33},
    {"SCN", P, kOp_SCN, 4, S::kColorPattern, 1, 33},
    {"ri", P, kOp_ri, 4, S::kName, 1, 1},
    {"BX", P, kOp_BX, 8, S::kNone, 0, 0},
    {"EX", P, kOp_EX, 8, S::kCompatibility, 0, 0},
    {"BMC", P, kOp_BMC, 16, S::kName, 1, 1},
    {"BDC", P, kOp_BDC, 16, S::kTagProperties, 2, 2},
    {"EMC", P, kOp_EMC, 16, S::kNone, 0, 0},
    {"MP", P, kOp_MP, 16, S::kName, 1, 1},
    {"DP", P, kOp_DP, 16, S::kTagProperties, 2, 2},
    {"m", P, kOp_m, kCategoryPathConstruction, S::kNumbers, 2, 2},
    {"l", P, kOp_l, kCategoryPathConstruction, S::kNumbers, 2, 2},
    {"c", P, kOp_c, kCategoryPathConstruction, S::kNumbers, 6, 6},
    {"v", P, kOp_v, kCategoryPathConstruction, S::kNumbers, 4, 4},
    {"y", P, kOp_y, kCategoryPathConstruction, S::kNumbers, 4, 4},
    {"h", P, kOp_h, kCategoryPathConstruction, S::kNone, 0, 0},
    {"re", P, kOp_re, kCategoryPathConstruction, S::kNumbers, 4, 4},
    {"S", P, kOp_S, kCategoryPathPainting, S::kNone, 0, 0},
    {"s", P, kOp_s, kCategoryPathPainting, S::kNone, 0, 0},
    {"f", P, kOp_f, kCategoryPathPainting, S::kNone, 0, 0},
    {"F", P, kOp_F, kCategoryPathPainting, S::kNone, 0, 0},
    {"f*", P, kOp_fStar, kCategoryPathPainting, S::kNone, 0, 0},
    {"B", P, kOp_B, kCategoryPathPainting, S::kNone, 0, 0},
    {"B*", P, kOp_BStar, kCategoryPathPainting, S::kNone, 0, 0},
    {"b", P, kOp_b, kCategoryPathPainting, S::kNone, 0, 0},
    {"b*", P, kOp_bStar, kCategoryPathPainting, S::kNone, 0, 0},
    {"n", P, kOp_n, kCategoryPathPainting, S::kNone, 0, 0},
    {"W", P, kOp_W, kCategoryClipping, S::kNone, 0, 0},
    {"W*", P, kOp_WStar, kCategoryClipping, S::kNone, 0, 0},
    {"Do", P, kOp_Do, kCategoryExternal, S::kName, 1, 1},
    {"sh", P, kOp_sh, kCategoryExternal, S::kName, 1, 1},
    {"BI", P, kOp_BI, kCategoryInlineImage, S::kInlineImage, 0, 0},
    {"d0", P, kOp_d0, kCategoryGlyph, S::kNumbers, 2, 2},
    {"d1", P, kOp_d1, kCategoryGlyph, S::kNumbers, 6, 6},
};
// Checks the row count only: a row moved out of enum order would still compile, and
// ContentOperatorOf would hand back the wrong operator.
static_assert(std::size(kPageOperators) == kPageOperatorCount);

// BT and ET share category 256, the state-setting operators Tc to Ts 512, the positioning ones
// 1024 and the showing ones 2048.
constexpr ContentOperator kTextOperators[] = {
    {"BT", T, kOp_BT, 256, S::kNone, 0, 0},
    {"ET", T, kOp_ET, 256, S::kNone, 0, 0},
    {"Tc", T, kOp_Tc, 512, S::kNumbers, 1, 1},
    {"Tw", T, kOp_Tw, 512, S::kNumbers, 1, 1},
    {"Tz", T, kOp_Tz, 512, S::kNumbers, 1, 1},
    {"TL", T, kOp_TL, 512, S::kNumbers, 1, 1},
    {"Tf", T, kOp_Tf, 512, S::kFont, 2, 2},
    {"Tr", T, kOp_Tr, 512, S::kNumbers, 1, 1},
    {"Ts", T, kOp_Ts, 512, S::kNumbers, 1, 1},
    {"Td", T, kOp_Td, 1024, S::kNumbers, 2, 2},
    {"TD", T, kOp_TD, 1024, S::kNumbers, 2, 2},
    {"Tm", T, kOp_Tm, 1024, S::kNumbers, 6, 6},
    {"T*", T, kOp_TStar, 1024, S::kNone, 0, 0},
    {"Tj", T, kOp_Tj, 2048, S::kString, 1, 1},
    {"'", T, kOp_Quote, 2048, S::kString, 1, 1},
    {"\"", T, kOp_DoubleQuote, 2048, S::kQuote, 3, 3},
    {"TJ", T, kOp_TJ, 2048, S::kArray, 1, 1},
};
static_assert(std::size(kTextOperators) == kTextOperatorCount);

constexpr size_t kOperatorCount = std::size(kPageOperators) + std::size(kTextOperators);

// An operator's text (one to three bytes, none of them zero) packed into
// one number: looking an operator up is then a bisection over numbers.
uint32_t PackedText(std::string_view text) {
  uint32_t key = 0;
  // Bytes are shifted in from the right, so Tf packs to 0x5466 and f* to 0x662A; with at most
  // three bytes the key fits in 24 bits.
  for (char c : text) key = (key << 8) | static_cast<unsigned char>(c);
  return key;
}

// One sort entry: the packed key and the table row it came from.
struct KeyedOperator {
  uint32_t key;
  const ContentOperator* op;
};

// Every operator sorted by its packed text.
std::array<KeyedOperator, kOperatorCount> SortedOperators() {
  std::array<KeyedOperator, kOperatorCount> sorted{};
  size_t n = 0;
  // The pointers refer to the static tables, so they stay valid for the whole program.
  for (const auto& op : kPageOperators) sorted[n++] = {PackedText(op.text), &op};
  for (const auto& op : kTextOperators) sorted[n++] = {PackedText(op.text), &op};
  // Sorting by key is what lets FindContentOperator use lower_bound.
  std::sort(sorted.begin(), sorted.end(), [](const KeyedOperator& a, const KeyedOperator& b) { return a.key < b.key; });
  return sorted;
}

}  // namespace

const ContentOperator* FindContentOperator(std::string_view text) {
  // Built once on the first call; initialisation of a function-local static is thread-safe in
  // C++11 and later.
  static const auto sorted = SortedOperators();
  // Rejected before packing: empty text, more than three bytes, or a zero byte, since a zero byte
  // followed by q would pack the same as q.
  if (text.empty() || text.size() > 3 || text.find('\0') != std::string_view::npos) return nullptr;
  const uint32_t key = PackedText(text);
  // lower_bound finds the first entry whose key is not below the target; the equality test then
  // confirms a match, so a word such as Tx returns null.
  auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                             [](const KeyedOperator& entry, uint32_t k) { return entry.key < k; });
  return it != sorted.end() && it->key == key ? it->op : nullptr;
}

const ContentOperator* ContentOperatorOf(int32_t kind, int32_t type) {
  // Negative types, including the -1 of an unset operator, find nothing.
  if (type < 0) return nullptr;
  // The type doubles as the row index: kOp_w is 7, and row 7 is w.
  if (kind == kPageDescriptionKind && type < kPageOperatorCount) return &kPageOperators[type];
  if (kind == kTextKind && type < kTextOperatorCount) return &kTextOperators[type];
  // Any other kind, such as the text object's 128, has no table.
  return nullptr;
}

}  // namespace koyo
