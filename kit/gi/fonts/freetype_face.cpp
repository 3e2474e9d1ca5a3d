#include "kit/gi/fonts/freetype_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <mutex>

#include "common/glyph_outline/outline_runs.h"

struct QvFreeTypeFace::Library {
  FT_Library handle = nullptr;
  std::mutex lock;  // FreeType's faces of one library are used by one thread at a time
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
    out_.contours.back().runs.push_back(std::move(run));
  }

 private:
  QvGlyphOutline& out_;
};

}  // namespace

std::unique_ptr<QvFreeTypeFace> QvFreeTypeFace::open(const std::string& path, int index) {
  static std::weak_ptr<Library> shared;
  static std::mutex sharedLock;
  std::shared_ptr<Library> library;
  {
    const std::lock_guard<std::mutex> guard(sharedLock);
    library = shared.lock();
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
  result->face_ = face;
  if (!FT_IS_SCALABLE(face)) return nullptr;
  QvFaceMetrics& m = result->metrics_;
  m.unitsPerEm = face->units_per_EM;
  m.ascender = face->ascender;
  m.descender = face->descender;
  m.height = face->height;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
    m.averageWidth = os2->xAvgCharWidth;
  m.family = face->family_name != nullptr ? face->family_name : "";
  m.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  m.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  return result;
}

QvFreeTypeFace::~QvFreeTypeFace() {
  if (face_ == nullptr) return;
  const std::lock_guard<std::mutex> guard(library_->lock);
  FT_Done_Face(faceOf(face_));
}

bool QvFreeTypeFace::outline(std::uint32_t code, QvGlyphOutline& out) const {
  const std::lock_guard<std::mutex> guard(library_->lock);
  FT_Face face = faceOf(face_);
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return false;
  out = QvGlyphOutline();
  out.advance = {double(face->glyph->advance.x), double(face->glyph->advance.y)};
  FT_BBox box;
  FT_Outline_Get_CBox(&face->glyph->outline, &box);
  out.boxMin = {double(box.xMin), double(box.yMin)};
  out.boxMax = {double(box.xMax), double(box.yMax)};
  Collector collector(out);
  return outlineReadRuns(face->glyph->outline, 1.0, collector);
}

std::vector<std::uint32_t> QvFreeTypeFace::characters() const {
  const std::lock_guard<std::mutex> guard(library_->lock);
  std::vector<std::uint32_t> codes;
  FT_UInt index = 0;
  for (FT_ULong code = FT_Get_First_Char(faceOf(face_), &index); index != 0;
       code = FT_Get_Next_Char(faceOf(face_), code, &index))
    codes.push_back(static_cast<std::uint32_t>(code));
  return codes;
}
