// HarfBuzz and its subsetter, loaded the first time a font is embedded: the
// functions EmbeddableFace calls, each forwarding to the library's own (the
// subsetter's library brings HarfBuzz itself along).
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include "koyo/object/LazyCall.h"

namespace {

// Only the subsetter's soname is loaded; the core hb_ functions below, not just the hb_subset
// ones, are all found through this one accessor.
KOYO_LAZY_LIBRARY(HarfBuzz, KOYO_HARFBUZZ_SUBSET_SONAME)

}  // namespace

extern "C" {

// Null when the file cannot be read, unlike hb_blob_create_from_file, which hands back an empty
// blob instead.
hb_blob_t* hb_blob_create_from_file_or_fail(const char* file) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_blob_create_from_file_or_fail, file);
}
const char* hb_blob_get_data(hb_blob_t* blob, unsigned int* length) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_blob_get_data, blob, length);
}
void hb_blob_destroy(hb_blob_t* blob) { KOYO_LAZY_RELEASE(HarfBuzz(), hb_blob_destroy, blob); }

// The number of faces in the blob: above one for a font collection, zero for data that is not a
// font.
unsigned int hb_face_count(hb_blob_t* blob) { KOYO_LAZY_CALL(HarfBuzz(), hb_face_count, blob); }
hb_face_t* hb_face_create(hb_blob_t* blob, unsigned int index) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_face_create, blob, index);
}
void hb_face_destroy(hb_face_t* face) { KOYO_LAZY_RELEASE(HarfBuzz(), hb_face_destroy, face); }
unsigned int hb_face_get_glyph_count(const hb_face_t* face) { KOYO_LAZY_CALL(HarfBuzz(), hb_face_get_glyph_count, face); }
unsigned int hb_face_get_upem(const hb_face_t* face) { KOYO_LAZY_CALL(HarfBuzz(), hb_face_get_upem, face); }
// Both reference functions return a new reference that the caller drops with hb_blob_destroy; a
// missing table comes back as the empty blob, not null.
hb_blob_t* hb_face_reference_blob(hb_face_t* face) { KOYO_LAZY_CALL(HarfBuzz(), hb_face_reference_blob, face); }
hb_blob_t* hb_face_reference_table(const hb_face_t* face, hb_tag_t tag) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_face_reference_table, face, tag);
}
// `size` is both in and out: the room in `text` going in, the length written coming out. The
// return value is the whole name's length, which tells a caller whether the buffer was too short.
unsigned int hb_ot_name_get_utf8(hb_face_t* face, hb_ot_name_id_t name, hb_language_t language, unsigned int* size,
                                 char* text) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_ot_name_get_utf8, face, name, language, size, text);
}

hb_font_t* hb_font_create(hb_face_t* face) { KOYO_LAZY_CALL(HarfBuzz(), hb_font_create, face); }
void hb_font_destroy(hb_font_t* font) { KOYO_LAZY_RELEASE(HarfBuzz(), hb_font_destroy, font); }
// Makes the font take advances and glyph mapping from the face's own OpenType tables.
void hb_ot_font_set_funcs(hb_font_t* font) { KOYO_LAZY_CALL(HarfBuzz(), hb_ot_font_set_funcs, font); }
hb_bool_t hb_font_get_nominal_glyph(hb_font_t* font, hb_codepoint_t unicode, hb_codepoint_t* glyph) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_font_get_nominal_glyph, font, unicode, glyph);
}
hb_position_t hb_font_get_glyph_h_advance(hb_font_t* font, hb_codepoint_t glyph) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_font_get_glyph_h_advance, font, glyph);
}
hb_position_t hb_font_get_glyph_v_advance(hb_font_t* font, hb_codepoint_t glyph) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_font_get_glyph_v_advance, font, glyph);
}
hb_bool_t hb_font_get_glyph_v_origin(hb_font_t* font, hb_codepoint_t glyph, hb_position_t* x, hb_position_t* y) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_font_get_glyph_v_origin, font, glyph, x, y);
}

// A length of -1 reads `text` up to its terminating NUL.
hb_language_t hb_language_from_string(const char* text, int length) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_language_from_string, text, length);
}
hb_buffer_t* hb_buffer_create(void) { KOYO_LAZY_CALL(HarfBuzz(), hb_buffer_create); }
void hb_buffer_destroy(hb_buffer_t* buffer) { KOYO_LAZY_RELEASE(HarfBuzz(), hb_buffer_destroy, buffer); }
// `offset` and `itemLength` pick the part of `text` that is shaped; the rest serves only as
// context.
void hb_buffer_add_codepoints(hb_buffer_t* buffer, const hb_codepoint_t* text, int length, unsigned int offset,
                              int itemLength) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_buffer_add_codepoints, buffer, text, length, offset, itemLength);
}
void hb_buffer_set_direction(hb_buffer_t* buffer, hb_direction_t direction) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_buffer_set_direction, buffer, direction);
}
void hb_buffer_set_language(hb_buffer_t* buffer, hb_language_t language) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_buffer_set_language, buffer, language);
}
void hb_buffer_set_script(hb_buffer_t* buffer, hb_script_t script) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_buffer_set_script, buffer, script);
}
hb_glyph_info_t* hb_buffer_get_glyph_infos(hb_buffer_t* buffer, unsigned int* length) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_buffer_get_glyph_infos, buffer, length);
}
void hb_shape(hb_font_t* font, hb_buffer_t* buffer, const hb_feature_t* features, unsigned int count) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_shape, font, buffer, features, count);
}

void hb_set_add(hb_set_t* set, hb_codepoint_t codepoint) { KOYO_LAZY_CALL(HarfBuzz(), hb_set_add, set, codepoint); }
// Returns HB_MAP_VALUE_INVALID for a key the map does not hold, e.g. a glyph the subset dropped.
hb_codepoint_t hb_map_get(const hb_map_t* map, hb_codepoint_t key) { KOYO_LAZY_CALL(HarfBuzz(), hb_map_get, map, key); }

hb_subset_input_t* hb_subset_input_create_or_fail(void) { KOYO_LAZY_CALL(HarfBuzz(), hb_subset_input_create_or_fail); }
void hb_subset_input_destroy(hb_subset_input_t* input) { KOYO_LAZY_RELEASE(HarfBuzz(), hb_subset_input_destroy, input); }
// The set returned belongs to the input and lives as long as it; glyphs are added to it with
// hb_set_add.
hb_set_t* hb_subset_input_glyph_set(hb_subset_input_t* input) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_subset_input_glyph_set, input);
}
hb_set_t* hb_subset_input_set(hb_subset_input_t* input, hb_subset_sets_t which) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_subset_input_set, input, which);
}
void hb_subset_input_set_flags(hb_subset_input_t* input, unsigned flags) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_subset_input_set_flags, input, flags);
}
hb_subset_plan_t* hb_subset_plan_create_or_fail(hb_face_t* face, const hb_subset_input_t* input) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_subset_plan_create_or_fail, face, input);
}
void hb_subset_plan_destroy(hb_subset_plan_t* plan) { KOYO_LAZY_RELEASE(HarfBuzz(), hb_subset_plan_destroy, plan); }
hb_face_t* hb_subset_plan_execute_or_fail(hb_subset_plan_t* plan) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_subset_plan_execute_or_fail, plan);
}
// The map belongs to the plan and is valid only until hb_subset_plan_destroy.
const hb_map_t* hb_subset_plan_old_to_new_glyph_mapping(const hb_subset_plan_t* plan) {
  KOYO_LAZY_CALL(HarfBuzz(), hb_subset_plan_old_to_new_glyph_mapping, plan);
}

}  // extern "C"
