/*
 * Saves drawing state in constructors and puts it back in destructors, so nested guards undo their
 * changes in reverse order. Each guard also remembers whether there is anything to undo: an empty
 * colour word, a null context or a null geometry makes its destructor do nothing.
 */
#include "kit/modeler/render/render_guards.h"

#include "kit/gi/geometry.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/color_word.h"

namespace {

constexpr int kMethodTrueColor = 194;
constexpr int kMethodColorIndex = 195;
constexpr int kMethodNone = 200;
constexpr int kIndexNone = 257;

std::uint32_t emptyWord() { return std::uint32_t(kMethodNone) << 24; }

template <class Element>
std::uint32_t colorOf(const Element& element) {
  // An element that yields no colour gives the empty word, which apply() ignores.
  QvCmColorWord word(std::uint32_t(kMethodTrueColor) << 24);
  return element.readColor(word) ? word.word : emptyWord();
}

}  // namespace

bool qvBrepColorWordIsEmpty(std::uint32_t word) {
  const int method = QvCmColorWord::methodOf(word);
  // Index 257 means no colour only under the colour index method; in a true colour word those bits
  // are part of the colour.
  return method == kMethodNone || (method == kMethodColorIndex && QvCmColorWord::colorIndexOf(word) == kIndexNone);
}

QvBrepAutoColor::QvBrepAutoColor(const QvBrEdge& edge, QvGiSubEntityTraits& traits)
    : traits_(traits), saved_(emptyWord()) {
  apply(colorOf(edge));
}

QvBrepAutoColor::QvBrepAutoColor(const QvBrFace& face, QvGiSubEntityTraits& traits)
    : traits_(traits), saved_(emptyWord()) {
  apply(colorOf(face));
}

QvBrepAutoColor::QvBrepAutoColor(std::uint32_t word, QvGiSubEntityTraits& traits) : traits_(traits), saved_(emptyWord()) {
  apply(word);
}

void QvBrepAutoColor::apply(std::uint32_t word) {
  if (qvBrepColorWordIsEmpty(word)) return;
  // Read before the new colour is set. saved_ stays empty when apply() returns early, which tells
  // the destructor to leave the traits alone.
  saved_ = traits_.trueColor();
  traits_.setTrueColor(word);
}

QvBrepAutoColor::~QvBrepAutoColor() {
  if (!qvBrepColorWordIsEmpty(saved_)) traits_.setTrueColor(saved_);
}

QvBrepAutoMaterial::QvBrepAutoMaterial(QvGiCommonDraw* context) : context_(context) {
  if (context_ == nullptr) return;
  QvGiSubEntityTraits& traits = context_->subEntityTraits();
  material_ = traits.material();
  if (const QvGiMappingSettings* mapper = traits.mapper()) {
    // Copied by value, so that restoring does not depend on the traits' pointer staying valid
    // while other mappers are set.
    mapper_ = *mapper;
    hadMapper_ = true;
  }
}

QvBrepAutoMaterial::~QvBrepAutoMaterial() {
  if (context_ == nullptr) return;
  QvGiSubEntityTraits& traits = context_->subEntityTraits();
  traits.setMaterial(material_);
  // Without a mapper at the start, null is set to clear one left by the drawing.
  traits.setMapper(hadMapper_ ? &mapper_ : nullptr);
}

QvBrepAutoModelTransform::QvBrepAutoModelTransform(const QvBrBrep& brep, QvGiGeometry* geometry) {
  QvGeTransform3d matrix;
  if (geometry == nullptr || !brep.bodyTransform(matrix)) return;
  geometry->pushModelTransform(matrix);
  pushed_ = geometry;
}

QvBrepAutoModelTransform::QvBrepAutoModelTransform(const QvGeTransform3d& matrix, QvGiGeometry& geometry) {
  if (matrix.equalsWithin(QvGeTransform3d())) return;
  geometry.pushModelTransform(matrix);
  pushed_ = &geometry;
}

QvBrepAutoModelTransform::~QvBrepAutoModelTransform() {
  // Pops the top of the stack, so whatever was pushed during the guard's life must be popped
  // before it ends.
  if (pushed_ != nullptr) pushed_->popModelTransform();
}
