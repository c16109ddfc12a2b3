/*
 * Opens one face of a font file with HarfBuzz and answers questions about it for embedding: its
 * licence bits, which glyph shows a character, its metrics and a subset of its glyphs. Open builds
 * a blob, then a face, then a font that reads metrics from the face's own OpenType tables, and
 * every later method works through those shared Handles. Metrics are scaled from font units to
 * thousandths of an em through the face's units per em.
 */
#include "koyo/sysfont/EmbeddableFace.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include "koyo/sysfont/FaceReader.h"

namespace koyo {

// Owns the blob, face and font. The destructor releases them font first, then face, then blob, so
// an early return from Open frees whatever was created. unitsPerEm is overwritten by Open.
struct EmbeddableFace::Handles {
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  int64_t unitsPerEm = 1000;

  ~Handles() {
    if (font) hb_font_destroy(font);
    if (face) hb_face_destroy(face);
    if (blob) hb_blob_destroy(blob);
  }
};

namespace {

// OS/2 fsType bits.
constexpr uint16_t kRestrictedLicence = 0x0002;
constexpr uint16_t kBitmapOnly = 0x0200;

// Tables a PDF reader never uses for a CID-keyed TrueType font: layout and
// signature tables. Vertical metrics (vhea, vmtx) stay.
constexpr hb_tag_t kDroppedTables[] = {
    HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'), HB_TAG('B', 'A', 'S', 'E'),
    HB_TAG('J', 'S', 'T', 'F'), HB_TAG('D', 'S', 'I', 'G'), HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'),
};

// Reads a big-endian 16-bit value, so bytes 0x02 0x08 give 0x0208. Returns 0 when the table is
// absent or too short, and a face with no OS/2 table therefore reads as fsType 0, which
// EmbeddingAllowed accepts.
uint16_t ReadU16(hb_blob_t* table, unsigned offset) {
  unsigned length = 0;
  const char* data = hb_blob_get_data(table, &length);
  if (!data || length < offset + 2) return 0;
  return static_cast<uint16_t>((static_cast<uint8_t>(data[offset]) << 8) | static_cast<uint8_t>(data[offset + 1]));
}

}  // namespace

EmbeddableFace::EmbeddableFace(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

EmbeddableFace::~EmbeddableFace() = default;

std::unique_ptr<EmbeddableFace> EmbeddableFace::Open(const std::string& file, int index) {
  auto handles = std::make_unique<Handles>();
  handles->blob = hb_blob_create_from_file_or_fail(file.c_str());
  // A negative index, or one not below the number of faces in the blob, yields null.
  if (!handles->blob || index < 0 || static_cast<unsigned>(index) >= hb_face_count(handles->blob)) return nullptr;
  handles->face = hb_face_create(handles->blob, static_cast<unsigned>(index));
  handles->unitsPerEm = hb_face_get_upem(handles->face);
  // A non-positive units per em is rejected so that every later scaling has a valid divisor.
  if (hb_face_get_glyph_count(handles->face) == 0 || handles->unitsPerEm <= 0) return nullptr;
  handles->font = hb_font_create(handles->face);
  hb_ot_font_set_funcs(handles->font);
  return std::unique_ptr<EmbeddableFace>(new EmbeddableFace(std::move(handles)));
}

bool EmbeddableFace::EmbeddingAllowed(std::string* why) const {
  hb_blob_t* os2 = hb_face_reference_table(handles_->face, HB_TAG('O', 'S', '/', '2'));
  const uint16_t fsType = ReadU16(os2, 8);
  hb_blob_destroy(os2);
  const char* reason = nullptr;
  // Only the low four permission bits are compared, and a restriction wins over bitmap-only. For
  // example, 0x0002 is refused as restricted, 0x0208 is refused as bitmap-only, and 0x0004 is
  // allowed.
  if ((fsType & 0x000F) == kRestrictedLicence) reason = "its licence forbids embedding";
  else if (fsType & kBitmapOnly) reason = "its licence allows bitmap embedding only";
  if (reason && why) *why = reason;
  return reason == nullptr;
}

uint32_t EmbeddableFace::GlyphOf(uint32_t unicode, bool vertical) const {
  hb_codepoint_t glyph = 0;
  // Looks up the nominal glyph in the character map; an unmapped character returns 0 without
  // shaping.
  if (!hb_font_get_nominal_glyph(handles_->font, unicode, &glyph)) return 0;
  if (!vertical) return glyph;
  // The vertical form is the glyph that shaping top to bottom chooses (the
  // vert and vrt2 features).
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_codepoints(buffer, &unicode, 1, 0, 1);
  hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
  hb_buffer_set_script(buffer, HB_SCRIPT_HAN);
  hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
  hb_shape(handles_->font, buffer, nullptr, 0);
  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  // The shaped glyph is used only when shaping gives exactly one glyph that is not glyph 0;
  // otherwise the upright glyph stands.
  if (count == 1 && info[0].codepoint != 0) glyph = info[0].codepoint;
  hb_buffer_destroy(buffer);
  return glyph;
}

// For example, an advance of 512 units at 1024 units per em gives 500.
int32_t EmbeddableFace::Thousandths(int64_t units) const { return ScaleToThousandths(units, handles_->unitsPerEm); }

// For example, a HarfBuzz advance of -2048 at 2048 units per em gives 1000.
int32_t EmbeddableFace::VerticalAdvance(uint32_t glyph) const {
  // HarfBuzz gives vertical advances as negative y (the pen moves down).
  return Thousandths(-static_cast<int64_t>(hb_font_get_glyph_v_advance(handles_->font, glyph)));
}

// Only the y of the origin is kept; x is discarded.
int32_t EmbeddableFace::VerticalOriginY(uint32_t glyph) const {
  hb_position_t x = 0, y = 0;
  hb_font_get_glyph_v_origin(handles_->font, glyph, &x, &y);
  return Thousandths(y);
}

int32_t EmbeddableFace::HorizontalAdvance(uint32_t glyph) const {
  return Thousandths(hb_font_get_glyph_h_advance(handles_->font, glyph));
}

std::string EmbeddableFace::FamilyName() const {
  char text[256];
  // size is the buffer capacity going in and the length written coming back; a call that returns 0
  // means there is no English family name.
  unsigned size = sizeof text;
  const hb_ot_name_id_t kFamily = HB_OT_NAME_ID_FONT_FAMILY;
  if (hb_ot_name_get_utf8(handles_->face, kFamily, hb_language_from_string("en", -1), &size, text) == 0) {
    return std::string();
  }
  return std::string(text, size);
}

bool EmbeddableFace::Subset(const std::set<uint32_t>& glyphs, FontSubset& out) const {
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (!input) return false;
  hb_set_t* glyphSet = hb_subset_input_glyph_set(input);
  // Glyph 0 is kept in every subset, even when the caller did not ask for it.
  hb_set_add(glyphSet, 0);
  for (uint32_t glyph : glyphs) hb_set_add(glyphSet, glyph);
  hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (hb_tag_t tag : kDroppedTables) hb_set_add(dropped, tag);
  // Hinting is of no use at the sizes readers draw most text, and doubles a subset.
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING);

  hb_subset_plan_t* plan = hb_subset_plan_create_or_fail(handles_->face, input);
  hb_subset_input_destroy(input);
  if (!plan) return false;
  hb_face_t* subset = hb_subset_plan_execute_or_fail(plan);
  // An empty font file also counts as a failure.
  bool ok = subset != nullptr;
  if (ok) {
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    out.data.assign(data ? data : "", data ? length : 0);
    hb_blob_destroy(blob);
    hb_face_destroy(subset);
    ok = !out.data.empty();
  }
  // newGlyph is rebuilt from the plan even when execution failed. Requested glyphs that the plan
  // did not map are left out of the map.
  out.newGlyph.clear();
  const hb_map_t* mapping = hb_subset_plan_old_to_new_glyph_mapping(plan);
  for (uint32_t glyph : glyphs) {
    hb_codepoint_t mapped = hb_map_get(mapping, glyph);
    if (mapped != HB_MAP_VALUE_INVALID) out.newGlyph[glyph] = mapped;
  }
  hb_subset_plan_destroy(plan);
  return ok;
}

}  // namespace koyo
