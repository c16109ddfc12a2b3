// The operators of content streams: for each one its text, whether it is a
// page-description or a text operator, its type number within that kind, its
// category bit and the shape of the operands it takes.
#pragma once
#include <cstdint>
#include <string_view>

namespace koyo {

// What an operator's operands must look like.
enum class OperandShape : uint8_t {
  kNone,          // no operands
  kNumbers,       // minOperands to maxOperands numbers
  kName,          // one name
  kString,        // one string
  kArray,         // one array (TJ)
  kDash,          // an array and a number (d)
  kFont,          // a name and a number (Tf)
  kTagProperties, // a name, then a name or a dictionary (BDC, DP)
  kColorPattern,  // numbers, then an optional pattern name (scn, SCN)
  kQuote,         // two numbers and a string (")
  kCompatibility, // a raw block of bytes (EX)
  kInlineImage,   // a parameter dictionary and image bytes (BI ... ID ... EI)
};

struct ContentOperator {
  const char* text;
  int32_t kind;      // CPDFGraphObj kind: 1 page-description, 4 text
  int32_t type;      // index in the table of its kind
  int32_t category;  // category bit
  OperandShape shape;
  uint8_t minOperands;
  uint8_t maxOperands;
};

// Operator kinds.
inline constexpr int32_t kPageDescriptionKind = 1;
inline constexpr int32_t kTextKind = 4;

// Category bits beyond the graphics state, colour, compatibility, marked
// content and text groups: path construction, path painting, clipping, external
// objects (XObjects and shadings), inline images, Type 3 glyph metrics.
inline constexpr int32_t kCategoryPathConstruction = 32;
inline constexpr int32_t kCategoryPathPainting = 64;
inline constexpr int32_t kCategoryClipping = 128;
inline constexpr int32_t kCategoryExternal = 4096;
inline constexpr int32_t kCategoryInlineImage = 8192;
inline constexpr int32_t kCategoryGlyph = 16384;

// Page-description operator types.
enum PageOperatorType : int32_t {
  kOp_q, kOp_Q, kOp_cm, kOp_i, kOp_J, kOp_d, kOp_j, kOp_w, kOp_M, kOp_gs, kOp_g, kOp_G, kOp_rg, kOp_RG,
  kOp_k, kOp_K, kOp_cs, kOp_CS, kOp_sc, kOp_SC, kOp_scn, kOp_SCN, kOp_ri, kOp_BX, kOp_EX, kOp_BMC, kOp_BDC,
  kOp_EMC, kOp_MP, kOp_DP,
  kOp_m, kOp_l, kOp_c, kOp_v, kOp_y, kOp_h, kOp_re, kOp_S, kOp_s, kOp_f, kOp_F, kOp_fStar, kOp_B,
  kOp_BStar, kOp_b, kOp_bStar, kOp_n, kOp_W, kOp_WStar, kOp_Do, kOp_sh, kOp_BI, kOp_d0, kOp_d1,
  kPageOperatorCount
};

// Text operator types.
enum TextOperatorType : int32_t {
  kOp_BT, kOp_ET, kOp_Tc, kOp_Tw, kOp_Tz, kOp_TL, kOp_Tf, kOp_Tr, kOp_Ts, kOp_Td, kOp_TD, kOp_Tm, kOp_TStar,
  kOp_Tj, kOp_Quote, kOp_DoubleQuote, kOp_TJ,
  kTextOperatorCount
};

// The operator written as text, or null for any other word.
const ContentOperator* FindContentOperator(std::string_view text);
// The operator of a kind and type; null when there is none.
const ContentOperator* ContentOperatorOf(int32_t kind, int32_t type);

}  // namespace koyo
