// The release program loads HarfBuzz when the first string is shaped, not at every start:
// the library and the ones it brings (GLib, PCRE2, Graphite2) were a tenth of a small
// drawing's run in mapping, relocating and page faults, and only the drawing kit's TrueType
// text ever shapes. Each HarfBuzz function the program calls is defined here; the first call
// opens the library and every call goes on to the library's own function of that name.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

namespace {

// The library's run-time name: its interface version has been 0 since its first release.
constexpr const char* kShapingLibrary = "libharfbuzz.so.0";

// A library that cannot be opened ends the program as the dynamic loader ends one whose
// library is missing at its start.
[[noreturn]] void stopWithoutLibrary(const char* what) {
  std::fprintf(stderr, "mireval: error while loading shared libraries: %s\n", what);
  _exit(127);
}

void* shapingLibrary() {
  static void* handle = [] {
    void* opened = dlopen(kShapingLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!opened) stopWithoutLibrary(dlerror());
    return opened;
  }();
  return handle;
}

template <typename Function>
Function libraryFunction(Function, const char* name) {
  void* found = dlsym(shapingLibrary(), name);
  if (!found) stopWithoutLibrary(dlerror());
  return reinterpret_cast<Function>(found);
}

}  // namespace

// The library's function of the enclosing function's name, found once.
#define MIREVAL_SHAPING_FUNCTION(name)                    \
  static const auto real = libraryFunction(&name, #name); \
  return real

extern "C" {

hb_buffer_t* hb_buffer_create(void) { MIREVAL_SHAPING_FUNCTION(hb_buffer_create)(); }

void hb_buffer_destroy(hb_buffer_t* buffer) { MIREVAL_SHAPING_FUNCTION(hb_buffer_destroy)(buffer); }

void hb_buffer_clear_contents(hb_buffer_t* buffer) {
  MIREVAL_SHAPING_FUNCTION(hb_buffer_clear_contents)(buffer);
}

void hb_buffer_add_utf16(hb_buffer_t* buffer, const uint16_t* text, int text_length,
                         unsigned int item_offset, int item_length) {
  MIREVAL_SHAPING_FUNCTION(hb_buffer_add_utf16)(buffer, text, text_length, item_offset,
                                                 item_length);
}

hb_glyph_info_t* hb_buffer_get_glyph_infos(hb_buffer_t* buffer, unsigned int* length) {
  MIREVAL_SHAPING_FUNCTION(hb_buffer_get_glyph_infos)(buffer, length);
}

hb_glyph_position_t* hb_buffer_get_glyph_positions(hb_buffer_t* buffer, unsigned int* length) {
  MIREVAL_SHAPING_FUNCTION(hb_buffer_get_glyph_positions)(buffer, length);
}

void hb_buffer_guess_segment_properties(hb_buffer_t* buffer) {
  MIREVAL_SHAPING_FUNCTION(hb_buffer_guess_segment_properties)(buffer);
}

void hb_buffer_set_direction(hb_buffer_t* buffer, hb_direction_t direction) {
  MIREVAL_SHAPING_FUNCTION(hb_buffer_set_direction)(buffer, direction);
}

void hb_buffer_set_script(hb_buffer_t* buffer, hb_script_t script) {
  MIREVAL_SHAPING_FUNCTION(hb_buffer_set_script)(buffer, script);
}

hb_font_t* hb_ft_font_create_referenced(FT_Face ft_face) {
  MIREVAL_SHAPING_FUNCTION(hb_ft_font_create_referenced)(ft_face);
}

void hb_font_destroy(hb_font_t* font) { MIREVAL_SHAPING_FUNCTION(hb_font_destroy)(font); }

void hb_font_set_scale(hb_font_t* font, int x_scale, int y_scale) {
  MIREVAL_SHAPING_FUNCTION(hb_font_set_scale)(font, x_scale, y_scale);
}

hb_position_t hb_font_get_glyph_h_advance(hb_font_t* font, hb_codepoint_t glyph) {
  MIREVAL_SHAPING_FUNCTION(hb_font_get_glyph_h_advance)(font, glyph);
}

void hb_ot_font_set_funcs(hb_font_t* font) { MIREVAL_SHAPING_FUNCTION(hb_ot_font_set_funcs)(font); }

hb_direction_t hb_script_get_horizontal_direction(hb_script_t script) {
  MIREVAL_SHAPING_FUNCTION(hb_script_get_horizontal_direction)(script);
}

void hb_shape(hb_font_t* font, hb_buffer_t* buffer, const hb_feature_t* features,
              unsigned int num_features) {
  MIREVAL_SHAPING_FUNCTION(hb_shape)(font, buffer, features, num_features);
}

hb_unicode_funcs_t* hb_unicode_funcs_get_default(void) {
  MIREVAL_SHAPING_FUNCTION(hb_unicode_funcs_get_default)();
}

hb_script_t hb_unicode_script(hb_unicode_funcs_t* ufuncs, hb_codepoint_t unicode) {
  MIREVAL_SHAPING_FUNCTION(hb_unicode_script)(ufuncs, unicode);
}

}  // extern "C"
