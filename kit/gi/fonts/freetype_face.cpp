/*
 * Opens a font file as a FreeType face, reads its metrics, outlines and character codes in font
 * units, and lays out strings with HarfBuzz. The faces share one FreeType library, which lives as
 * long as a face holds it and whose lock is taken for work on an opened face. An outline goes from
 * character code to glyph index and through glyphRuns into a sink, which may store it or use it
 * directly. A string is cut into script runs, put in visual order and shaped run by run.
 */
#include "kit/gi/fonts/freetype_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <mutex>
#include <string_view>

#include "common/glyph_outline/outline_runs.h"

struct QvFreeTypeFace::Library {
  FT_Library handle = nullptr;
  std::mutex lock;  // FreeType's faces of one library are used by one thread at a time
  // A failed start shows as a null handle, which open tests before it uses the library.
  Library() { FT_Init_FreeType(&handle); }
  ~Library() {
    if (handle != nullptr) FT_Done_FreeType(handle);
  }
};

namespace {

FT_Face faceOf(void* face) { return static_cast<FT_Face>(face); }

// Keeps the runs of the outline reader as the glyph's contours.
class Collector : public OutlineRunSink {
 public:
  explicit Collector(QvGlyphOutline& out) : out_(out) {}
  void beginContour(OutlinePoint start) override { out_.contours.push_back({{start.x, start.y}, {}}); }
  void addRun(OutlineRunKind kind, const std::vector<OutlinePoint>& points) override {
    QvOutlineRun run{kind == OutlineRunKind::Line ? QvOutlineRun::kLine : QvOutlineRun::kQuadratic, {}};
    run.points.reserve(points.size());
    for (const OutlinePoint& p : points) run.points.push_back({p.x, p.y});
    // Appends to the contour opened last, so beginContour has to come before the first run.
    out_.contours.back().runs.push_back(std::move(run));
  }

 private:
  QvGlyphOutline& out_;
};

// The code point starting at units[i], i moved past it (a lone surrogate stands for itself).
std::uint32_t nextCodePoint(const std::vector<char16_t>& units, std::size_t& i) {
  const std::uint32_t first = units[i++];
  if (first >= 0xD800 && first < 0xDC00 && i < units.size() && units[i] >= 0xDC00 && units[i] < 0xE000)
    return 0x10000 + ((first - 0xD800) << 10) + (units[i++] - 0xDC00);
  return first;
}

bool isNeutral(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

bool reordersOrJoins(hb_script_t script) {
  // Right-to-left scripts are all caught here by their direction, so the list below needs just the
  // left-to-right ones that shaping changes.
  if (hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL) return true;
  switch (script) {
    case HB_SCRIPT_DEVANAGARI: case HB_SCRIPT_BENGALI: case HB_SCRIPT_GURMUKHI:
    case HB_SCRIPT_GUJARATI: case HB_SCRIPT_ORIYA: case HB_SCRIPT_TAMIL: case HB_SCRIPT_TELUGU:
    case HB_SCRIPT_KANNADA: case HB_SCRIPT_MALAYALAM: case HB_SCRIPT_SINHALA:
    case HB_SCRIPT_THAI: case HB_SCRIPT_LAO: case HB_SCRIPT_TIBETAN: case HB_SCRIPT_MYANMAR:
    case HB_SCRIPT_KHMER: case HB_SCRIPT_MONGOLIAN: case HB_SCRIPT_BALINESE:
    case HB_SCRIPT_JAVANESE: case HB_SCRIPT_TAI_THAM: case HB_SCRIPT_NEW_TAI_LUE:
      return true;
    default:
      return false;
  }
}

// A piece of the text in one script: units [start, end).
struct ScriptRun {
  std::size_t start = 0, end = 0;
  hb_script_t script = HB_SCRIPT_COMMON;
};

// Cuts the text without gaps, each run starting where the last ended. Spaces, digits and
// punctuation extend the run before them, so "ab, " followed by Cyrillic letters gives the runs
// [0, 4) and the rest.
std::vector<ScriptRun> scriptRuns(const std::vector<char16_t>& units) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<ScriptRun> runs;
  for (std::size_t i = 0; i < units.size();) {
    const std::size_t at = i;
    const hb_script_t script = hb_unicode_script(unicode, nextCodePoint(units, i));
    if (runs.empty()) {
      runs.push_back({at, i, script});
    } else if (isNeutral(script) || script == runs.back().script) {
      runs.back().end = i;
    } else if (isNeutral(runs.back().script)) {
      runs.back().end = i;
      runs.back().script = script;  // the neutral characters opening the text join the first script
    } else {
      runs.push_back({at, i, script});
    }
  }
  return runs;
}

bool isRightToLeft(const ScriptRun& run) {
  return hb_script_get_horizontal_direction(run.script) == HB_DIRECTION_RTL;
}

bool isDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// The end of the number starting at units[at], or at itself: European digits, the separators
// that stand between two of them, a plus or minus sign leading a digit.
std::size_t numberEnd(const std::vector<char16_t>& units, std::size_t at, std::size_t end) {
  std::size_t i = at;
  if (i + 1 < end && (units[i] == u'+' || units[i] == u'-' || units[i] == u'\u2212') && isDigit(units[i + 1])) ++i;
  if (i == end || !isDigit(units[i])) return at;
  while (i < end) {
    if (isDigit(units[i])) {
      ++i;
    } else if (i + 1 < end && isDigit(units[i + 1]) &&
               std::u16string_view(u".,:/+-\u2212\u00A0").find(units[i]) != std::u16string_view::npos) {
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

// The runs in the order they are laid out from the left. A number inside a right-to-left run
// is cut from it as a left-to-right run of its own, so that it keeps its order there; the
// pieces of such a run stand from the right.
std::vector<ScriptRun> visualRuns(const std::vector<char16_t>& units) {
  const std::vector<ScriptRun> runs = scriptRuns(units);
  // The first script decides the direction of the whole text, even when later runs are written the
  // other way.
  const bool fromTheRight = !runs.empty() && isRightToLeft(runs.front());
  std::vector<ScriptRun> ordered;
  for (const ScriptRun& run : runs) {
    std::vector<ScriptRun> pieces;
    if (isRightToLeft(run)) {
      std::size_t at = run.start;
      for (std::size_t i = run.start; i < run.end;) {
        const std::size_t end = numberEnd(units, i, run.end);
        if (end == i) {
          ++i;
          continue;
        }
        if (at < i) pieces.push_back({at, i, run.script});
        // The common script makes shape lay this piece out from left to right.
        pieces.push_back({i, end, HB_SCRIPT_COMMON});
        at = i = end;
      }
      if (at < run.end) pieces.push_back({at, run.end, run.script});
      // Pieces are gathered in reading order and must end up reversed. In a text starting from the
      // right the reversal of the whole list below does that, and reversing here too would undo
      // it. Two Hebrew letters, a space, "12", a space and two more letters give [0, 3) [3, 5) [5,
      // 8), laid out as [5, 8) [3, 5) [0, 3).
      if (!fromTheRight) std::reverse(pieces.begin(), pieces.end());
    } else {
      pieces.push_back(run);
    }
    ordered.insert(ordered.end(), pieces.begin(), pieces.end());
  }
  if (fromTheRight) std::reverse(ordered.begin(), ordered.end());
  return ordered;
}

}  // namespace

bool QvFreeTypeFace::needsShaping(const std::vector<char16_t>& characters) {
  // Below the Hebrew block stand the Latin, Greek, Coptic, Cyrillic and Armenian letters and
  // the common and combining marks, none of which shaping reorders or joins: such a text is
  // answered without loading HarfBuzz.
  constexpr char16_t kFirstShapedBlock = 0x0590;
  // An empty text is answered here as well, while surrogates lie above the limit and go on to the
  // script query.
  if (std::all_of(characters.begin(), characters.end(), [](char16_t unit) { return unit < kFirstShapedBlock; }))
    return false;
  return holdsScriptShapingChanges(characters);
}

bool QvFreeTypeFace::holdsScriptShapingChanges(const std::vector<char16_t>& characters) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  for (std::size_t i = 0; i < characters.size();)
    if (reordersOrJoins(hb_unicode_script(unicode, nextCodePoint(characters, i)))) return true;
  return false;
}

std::vector<QvShapedGlyph> QvFreeTypeFace::shape(const std::vector<char16_t>& characters) const {
  std::vector<QvShapedGlyph> glyphs;
  const std::vector<ScriptRun> runs = visualRuns(characters);
  if (runs.empty()) return glyphs;
  // Held to the end, since the HarfBuzz font refers to the FreeType face and gives that reference
  // back in hb_font_destroy.
  const std::lock_guard<std::mutex> guard(library_->lock);
  FT_Face face = faceOf(face_);
  // The face's own tables read through FreeType, positions in font units.
  hb_font_t* font = hb_ft_font_create_referenced(face);
  hb_ot_font_set_funcs(font);
  // A scale equal to the em makes one HarfBuzz unit one font unit, whatever size the FreeType face
  // is set to.
  hb_font_set_scale(font, face->units_per_EM, face->units_per_EM);
  hb_buffer_t* buffer = hb_buffer_create();
  const auto* text = reinterpret_cast<const std::uint16_t*>(characters.data());
  for (const ScriptRun& run : runs) {
    // Clearing also drops the script and direction, which is why they are set anew for each run.
    hb_buffer_clear_contents(buffer);
    // The whole text is passed with the run's range, so HarfBuzz sees the neighbouring characters
    // as context and clusters count from the start of the text, not of the run.
    hb_buffer_add_utf16(buffer, text, int(characters.size()), unsigned(run.start), int(run.end - run.start));
    hb_buffer_set_script(buffer, run.script);
    const hb_direction_t direction = hb_script_get_horizontal_direction(run.script);
    // HarfBuzz gives no valid direction for a few scripts written both ways, such as Old Italic;
    // these go left to right.
    hb_buffer_set_direction(buffer, direction == HB_DIRECTION_RTL ? direction : HB_DIRECTION_LTR);
    // Fills in what is still unset, here the language, and leaves the script and direction alone.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    for (unsigned k = 0; k < count; ++k) {
      QvShapedGlyph glyph;
      // After hb_shape this field holds a glyph index and no longer a character. Glyphs of a
      // right-to-left run already come in visual order, so appending them is enough.
      glyph.index = infos[k].codepoint;
      glyph.cluster = infos[k].cluster;
      glyph.offset = {double(positions[k].x_offset), double(positions[k].y_offset)};
      glyph.advance = {double(positions[k].x_advance), double(positions[k].y_advance)};
      // The width before kerning and other positioning: a glyph 1000 wide, kerned 50 closer, has
      // own 1000 and advance 950.
      glyph.own = {double(hb_font_get_glyph_h_advance(font, glyph.index)), 0.0};
      glyphs.push_back(glyph);
    }
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  return glyphs;
}

std::unique_ptr<QvFreeTypeFace> QvFreeTypeFace::open(const std::string& path, int index) {
  static std::weak_ptr<Library> shared;
  static std::mutex sharedLock;
  std::shared_ptr<Library> library;
  {
    const std::lock_guard<std::mutex> guard(sharedLock);
    library = shared.lock();
    // The static pointer is weak, so the library ends with its last face and a later open starts a
    // new one. sharedLock keeps two threads from each starting their own.
    if (!library) shared = library = std::make_shared<Library>();
  }
  if (library->handle == nullptr || path.empty() || index < 0) return nullptr;
  FT_Face face = nullptr;
  {
    const std::lock_guard<std::mutex> guard(library->lock);
    if (FT_New_Face(library->handle, path.c_str(), index, &face) != 0) return nullptr;
  }
  std::unique_ptr<QvFreeTypeFace> result(new QvFreeTypeFace());
  result->library_ = library;
  // Handed over before the scalable test, so that the early return there frees the face through
  // the destructor, which needs library_ set too.
  result->face_ = face;
  if (!FT_IS_SCALABLE(face)) return nullptr;
  QvFaceMetrics& m = result->metrics_;
  m.unitsPerEm = face->units_per_EM;
  m.ascender = face->ascender;
  m.descender = face->descender;
  m.height = face->height;
  // A face without an OS/2 table keeps the average width 0.
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
    m.averageWidth = os2->xAvgCharWidth;
  m.family = face->family_name != nullptr ? face->family_name : "";
  m.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  m.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  return result;
}

QvFreeTypeFace::~QvFreeTypeFace() {
  if (face_ == nullptr) return;
  // The guard ends with this body, before library_ is released, so the mutex is unlocked by the
  // time the last face destroys it.
  const std::lock_guard<std::mutex> guard(library_->lock);
  FT_Done_Face(faceOf(face_));
}

// Takes and releases the lock by itself; callers must not hold it, and glyphRuns then locks again.
// Index 0 is the missing-glyph shape, which the callers by code treat as no glyph.
std::uint32_t QvFreeTypeFace::glyphIndex(std::uint32_t code) const {
  const std::lock_guard<std::mutex> guard(library_->lock);
  return FT_Get_Char_Index(faceOf(face_), code);
}

bool QvFreeTypeFace::outline(std::uint32_t code, QvGlyphOutline& out) const {
  const std::uint32_t index = glyphIndex(code);
  // An unmapped code leaves out untouched, whereas glyphOutline empties it before reading.
  return index != 0 && glyphOutline(index, out);
}

bool QvFreeTypeFace::glyphOutline(std::uint32_t index, QvGlyphOutline& out) const {
  out = QvGlyphOutline();
  Collector collector(out);
  QvGlyphMeasures measures;
  const bool read = glyphRuns(index, measures, collector);
  out.advance = measures.advance;
  out.boxMin = measures.boxMin;
  out.boxMax = measures.boxMax;
  return read;
}

bool QvFreeTypeFace::characterRuns(std::uint32_t code, QvGlyphMeasures& measures, OutlineRunSink& sink) const {
  const std::uint32_t index = glyphIndex(code);
  return index != 0 && glyphRuns(index, measures, sink);
}

bool QvFreeTypeFace::glyphRuns(std::uint32_t index, QvGlyphMeasures& measures, OutlineRunSink& sink) const {
  // The glyph sits in the face's single slot, which the next load overwrites, so the lock is kept
  // while sink receives the runs. A sink must therefore not call this face, or another of the same
  // library, in a way that locks.
  const std::lock_guard<std::mutex> guard(library_->lock);
  FT_Face face = faceOf(face_);
  if (index >= FT_UInt(face->num_glyphs) || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return false;
  const FT_Outline& outline = face->glyph->outline;
  measures.advance = {double(face->glyph->advance.x), double(face->glyph->advance.y)};
  FT_BBox box;
  // The box covers the control points and can exceed the curve: a quadratic from (0, 0) by (50,
  // 100) to (100, 0) rises to 50, yet boxMax.y is 100.
  FT_Outline_Get_CBox(&outline, &box);
  measures.boxMin = {double(box.xMin), double(box.yMin)};
  measures.boxMax = {double(box.xMax), double(box.yMax)};
  measures.pointCount = std::size_t(std::max<int>(outline.n_points, 0));
  measures.contourCount = std::size_t(std::max<int>(outline.n_contours, 0));
  return outlineReadRuns(outline, 1.0, sink);
}

std::vector<std::uint32_t> QvFreeTypeFace::characters() const {
  const std::lock_guard<std::mutex> guard(library_->lock);
  std::vector<std::uint32_t> codes;
  FT_UInt index = 0;
  // The glyph index ends the loop, not the code, because 0 can itself be a mapped code. A face
  // that maps nothing gives an empty list.
  for (FT_ULong code = FT_Get_First_Char(faceOf(face_), &index); index != 0;
       code = FT_Get_Next_Char(faceOf(face_), code, &index))
    codes.push_back(static_cast<std::uint32_t>(code));
  return codes;
}
