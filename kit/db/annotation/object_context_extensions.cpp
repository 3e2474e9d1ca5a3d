/*
 * Builds the context data an annotative entity gets for a new context and hooks the builders into
 * the class system. Each newDataForContext picks a data class and hands the work to
 * newDataOfClass; hatches and MText then resize the result by the annotation scale's factor. A
 * table pairs entity classes with extension classes, and qvAttachAnnotationExtensions walks it to
 * create and attach one extension per row, then adds the annotative and scale extensions.
 * Attaching needs the two protocol classes registered already and raises otherwise, while
 * detaching passes over whatever class is gone.
 */
#include "kit/db/annotation/object_context_extensions.h"
#include "kit/db/annotation/annotative_decomposition.h"
#include "kit/db/annotation/dimension_scale_extension.h"
#include "kit/db/annotation/leader_frame_scale_extension.h"
#include "kit/db/annotation/text_scale_extension.h"

#include <cmath>

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/annotation/dimension_context_data.h"
#include "kit/db/annotation/hatch_context_data.h"
#include "kit/db/annotation/mleader.h"
#include "kit/db/annotation/mleader_context_data.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/dims/arc_dimension.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

// Gives a kind a constructInstance, which the attach step needs because it creates extensions
// through their class descriptors. QvDbObjectContextDimPE below passes nullptr instead: it serves
// only as a parent of the dimension kinds and has no row in the table.
#define QV_DEFINE_KIND_PE(Class, Parent)         \
  QV_RX_DEFINE_MEMBERS(Class, Parent, Class::constructInstance) \
  QvRxObject* Class::constructInstance() { return new QvRxObjectImpl<Class>(); }
QV_DEFINE_KIND_PE(QvDbObjectContextHatchPE, QvDbObjectContextPE)
QV_DEFINE_KIND_PE(QvDbObjectContextMTextPE, QvDbObjectContextPE)
QV_DEFINE_KIND_PE(QvDbObjectContextTextPE, QvDbObjectContextPE)
QV_DEFINE_KIND_PE(QvDbObjectContextLeaderPE, QvDbObjectContextPE)
QV_DEFINE_KIND_PE(QvDbObjectContextFcfPE, QvDbObjectContextPE)
QV_DEFINE_KIND_PE(QvDbObjectContextBlkRefPE, QvDbObjectContextPE)
QV_DEFINE_KIND_PE(QvDbObjectContextMLeaderPE, QvDbObjectContextPE)
QV_RX_DEFINE_MEMBERS(QvDbObjectContextDimPE, QvDbObjectContextPE, nullptr)
QV_DEFINE_KIND_PE(QvDbObjectContextAlDimPE, QvDbObjectContextDimPE)
QV_DEFINE_KIND_PE(QvDbObjectContextAngDimPE, QvDbObjectContextDimPE)
QV_DEFINE_KIND_PE(QvDbObjectContextDmDimPE, QvDbObjectContextDimPE)
QV_DEFINE_KIND_PE(QvDbObjectContextOrdDimPE, QvDbObjectContextDimPE)
QV_DEFINE_KIND_PE(QvDbObjectContextRaDimPE, QvDbObjectContextDimPE)
QV_DEFINE_KIND_PE(QvDbObjectContextRaDimLrgPE, QvDbObjectContextRaDimPE)
#undef QV_DEFINE_KIND_PE

namespace {

// Factors of this size or smaller count as zero, so the data keeps its unscaled sizes instead of
// being divided by almost nothing.
constexpr double kLeastFactor = 1e-10;

// The scale factor of context: false when it is no annotation scale or gives none.
bool factorOf(const QvDbObjectContext& context, double& factor) {
  // The cast goes through a pointer, so a context of another class gives null here and not an
  // exception.
  const auto* scale = dynamic_cast<const QvDbAnnotationScale*>(&context);
  // An error thrown while the factor is computed is turned into false, so the caller still returns
  // its data, merely unscaled.
  try {
    return scale != nullptr && scale->scale(factor) == eQvOk;
  } catch (const QvError&) {
    return false;
  }
}

// Each pattern line scaled uniformly about the origin by m: its base point and offset, and its
// direction, whose polar angle becomes the line's angle and whose length multiplies every dash.
void scalePatternLines(QvDbHatchScaleContextData& data, double m) {
  // The lines are changed in a local array and stored back in one assignment after the loop, so
  // leaving out that last step would lose the scaling.
  QvArray<QvHatchPatternLine> lines = data.hatchDataImpl()->patternLines;
  for (std::uint32_t i = 0; i < lines.length(); ++i) {
    QvHatchPatternLine& line = lines.at(i);
    line.basePoint = QvGePoint2d(line.basePoint.x * m, line.basePoint.y * m);
    line.offset = line.offset * m;
    // With a positive m the angle keeps its direction and the length equals m. With m = -2 a line
    // at angle 0 becomes the vector (-2, 0): it is turned by half a turn and its dashes are
    // multiplied by 2, so their signs, which tell dashes from gaps, survive.
    const QvGeVector2d direction = QvGeVector2d(std::cos(line.angle), std::sin(line.angle)) * m;
    const double length = direction.length();
    // atan2 answers between minus pi and pi, so a stored angle of 3/2 pi comes back as -1/2 pi,
    // the same direction under another number.
    line.angle = length == 0.0 ? 0.0 : std::atan2(direction.y, direction.x);
    for (std::uint32_t d = 0; d < line.dashes.length(); ++d) line.dashes.at(d) *= length;
  }
  data.hatchDataImpl()->patternLines = lines;
}

}  // namespace

QvDbObjectContextDataPtr QvDbObjectContextHatchPE::newDataForContext(QvDbObject* object,
                                                                     const QvDbObjectContext& context) const {
  // The collection's name alone decides between scale data and view data; the context's own class
  // matters only later, in factorOf.
  const QvString collection = context.collectionName();
  const bool view = collection == QvString(kQvAnnotationScaleViewsCollection);
  // Callers get a null pointer for a context of any other collection and must be ready for it.
  if (!view && collection != QvString(kQvAnnotationScalesCollection)) return QvDbObjectContextDataPtr();
  const QvRxClass* dataClass = view ? QvDbHatchViewContextData::staticClass() : QvDbHatchScaleContextData::staticClass();
  QvDbObjectContextDataPtr data = newDataOfClass(dataClass, object, context);
  double factor = 1.0;
  // With a factor of 0.02 an annotation scale multiplies the pattern by 50, so a dash of 0.5
  // becomes 25, while a view multiplies it by 0.02. The static_cast serves both data classes, so
  // the view data must stay derived from the scale data.
  if (factorOf(context, factor) && std::abs(factor) > kLeastFactor)
    scalePatternLines(*static_cast<QvDbHatchScaleContextData*>(data.get()), view ? factor : 1.0 / factor);
  return data;
}

QvDbObjectContextDataPtr QvDbObjectContextMTextPE::newDataForContext(QvDbObject* object,
                                                                     const QvDbObjectContext& context) const {
  QvDbObjectContextDataPtr data = newDataOfClass(QvDbMTextObjectContextData::staticClass(), object, context);
  double factor = 1.0;
  // A reference width of 2 under a factor of 0.02 becomes 100. Without a usable factor both sizes
  // stay as newDataOfClass left them.
  if (factorOf(context, factor) && std::abs(factor) > kLeastFactor) {
    auto& layout = *static_cast<QvDbMTextObjectContextData*>(data.get())->mtextDataImpl();
    layout.referenceWidth /= factor;
    layout.definedHeight /= factor;
  }
  return data;
}

QvDbObjectContextDataPtr QvDbObjectContextTextPE::newDataForContext(QvDbObject* object,
                                                                    const QvDbObjectContext& context) const {
  // One extension class is attached to texts, attributes and attribute definitions alike, so the
  // object's own class has to be asked here to choose the data.
  const bool attribute = qvIsKindOf(object, QvDbAttribute::staticClass()) ||
                         qvIsKindOf(object, QvDbAttributeDefinition::staticClass());
  return newDataOfClass(attribute ? QvDbMTextAttributeObjectContextData::staticClass()
                                  : QvDbTextObjectContextData::staticClass(),
                        object, context);
}

// For the kinds whose data needs no resizing after newDataOfClass has made it; the data class is
// all that differs between them.
#define QV_COMMON_FORM(PE, Data)                                                                   \
  QvDbObjectContextDataPtr PE::newDataForContext(QvDbObject* object, const QvDbObjectContext& context) const { \
    return newDataOfClass(Data::staticClass(), object, context);                                   \
  }
QV_COMMON_FORM(QvDbObjectContextLeaderPE, QvDbLeaderObjectContextData)
QV_COMMON_FORM(QvDbObjectContextFcfPE, QvDbFcfObjectContextData)
QV_COMMON_FORM(QvDbObjectContextBlkRefPE, QvDbBlkRefObjectContextData)
QV_COMMON_FORM(QvDbObjectContextMLeaderPE, QvDbMLeaderObjectContextData)
QV_COMMON_FORM(QvDbObjectContextAlDimPE, QvDbAlignedDimensionObjectContextData)
QV_COMMON_FORM(QvDbObjectContextAngDimPE, QvDbAngularDimensionObjectContextData)
QV_COMMON_FORM(QvDbObjectContextDmDimPE, QvDbDiametricDimensionObjectContextData)
QV_COMMON_FORM(QvDbObjectContextOrdDimPE, QvDbOrdinateDimensionObjectContextData)
QV_COMMON_FORM(QvDbObjectContextRaDimPE, QvDbRadialDimensionObjectContextData)
QV_COMMON_FORM(QvDbObjectContextRaDimLrgPE, QvDbRadialDimensionLargeObjectContextData)
#undef QV_COMMON_FORM

namespace {

// The descriptor slot of a class declaring the family itself, which its staticClass() answers.
template <class Class>
constexpr QvRxClass* const* slotOf() {
  // A class that merely inherits its slot would otherwise compile and yield its parent's, and the
  // extension would end up on the parent class.
  static_assert(qvParentHasSlot<Class>, "a class of the family answers from its own slot");
  return &Class::descriptorSlot();
}

// The class and the extension's class, by their descriptor slots.
struct Attachment {
  // Addresses of slots and not the descriptors themselves: the addresses are constants that a
  // constexpr table can hold, while the descriptors are filled in at run time and must be read
  // through the slot when needed.
  QvRxClass* const* cls;
  QvRxClass* const* extension;
};

// The context extension of each class, in the order they are attached.
constexpr Attachment kContextExtensions[] = {
    {slotOf<QvDbObject>(), slotOf<QvDbObjectContextDefaultPE>()},
    {slotOf<QvDbHatch>(), slotOf<QvDbObjectContextHatchPE>()},
    {slotOf<QvDbMText>(), slotOf<QvDbObjectContextMTextPE>()},
    {slotOf<QvDbText>(), slotOf<QvDbObjectContextTextPE>()},
    {slotOf<QvDbAttribute>(), slotOf<QvDbObjectContextTextPE>()},
    {slotOf<QvDbAttributeDefinition>(), slotOf<QvDbObjectContextTextPE>()},
    {slotOf<QvDbLeader>(), slotOf<QvDbObjectContextLeaderPE>()},
    {slotOf<QvDbFcf>(), slotOf<QvDbObjectContextFcfPE>()},
    {slotOf<QvDbBlockReference>(), slotOf<QvDbObjectContextBlkRefPE>()},
    {slotOf<QvDbMLeader>(), slotOf<QvDbObjectContextMLeaderPE>()},
    {slotOf<QvDbAlignedDimension>(), slotOf<QvDbObjectContextAlDimPE>()},
    {slotOf<QvDbRotatedDimension>(), slotOf<QvDbObjectContextAlDimPE>()},
    {slotOf<QvDb2LineAngularDimension>(), slotOf<QvDbObjectContextAngDimPE>()},
    {slotOf<QvDb3PointAngularDimension>(), slotOf<QvDbObjectContextAngDimPE>()},
    {slotOf<QvDbArcDimension>(), slotOf<QvDbObjectContextAngDimPE>()},
    {slotOf<QvDbDiametricDimension>(), slotOf<QvDbObjectContextDmDimPE>()},
    {slotOf<QvDbOrdinateDimension>(), slotOf<QvDbObjectContextOrdDimPE>()},
    {slotOf<QvDbRadialDimension>(), slotOf<QvDbObjectContextRaDimPE>()},
    {slotOf<QvDbRadialDimensionLarge>(), slotOf<QvDbObjectContextRaDimLrgPE>()},
};

// The kinds the generic annotative extension answers for (and their subclasses).
constexpr QvRxClass* const* kAnnotativeKinds[] = {
    slotOf<QvDbMText>(), slotOf<QvDbText>(), slotOf<QvDbHatch>(),
    slotOf<QvDbBlockReference>(), slotOf<QvDbDimension>(), slotOf<QvDbFcf>(),
    slotOf<QvDbLeader>(),
};

}  // namespace

void qvAttachAnnotationExtensions() {
  const QvRxClass* contexts = QvDbObjectContextInterface::staticClass();
  const QvRxClass* annotative = QvDbAnnotativeObjectPE::staticClass();
  // Checked before the first attachment, so this failure leaves no class half equipped.
  if (contexts == nullptr || annotative == nullptr) qvRaise(eQvNotInitializedYet);
  for (const Attachment& row : kContextExtensions) {
    // Each row gets its own instance, even where rows share an extension class, as the three text
    // rows do. The local pointer gives up its reference at the end of each pass, so the extension
    // lives on only through the class it was attached to.
    const QvRxObjectPtr extension(QvRxObjectPtr::adopt((*row.extension)->createInstance()));
    (*row.cls)->attachProtocolExtension(contexts, extension.get());
  }
  // Unlike the context extensions, the annotative one is a single shared instance for all these
  // kinds.
  for (QvRxClass* const* kind : kAnnotativeKinds)
    (*kind)->attachProtocolExtension(annotative, &QvDbAnnotativeDecompositionPE::instance());
  // The multileader has an annotative extension of its own, which is why it is missing from
  // kAnnotativeKinds and needs its own step when detaching too.
  QvDbMLeader::staticClass()->attachProtocolExtension(annotative, &QvDbAnnotativeMLeaderPEImpl::instance());
  qvAttachDimensionScaleExtension();
  qvAttachTextScaleExtension();
  qvAttachLeaderFrameScaleExtension();
}

void qvDetachAnnotationExtensions() {
  // The three scale extensions come off first, in the reverse of the order they were attached.
  qvDetachLeaderFrameScaleExtension();
  qvDetachTextScaleExtension();
  qvDetachDimensionScaleExtension();
  const QvRxClass* contexts = QvDbObjectContextInterface::staticClass();
  const QvRxClass* annotative = QvDbAnnotativeObjectPE::staticClass();
  // Each slot is read afresh and tested, since a class or protocol may already be unregistered at
  // stop; such entries are skipped without an error.
  for (QvRxClass* const* kind : kAnnotativeKinds)
    if (QvRxClass* cls = *kind; cls != nullptr && annotative != nullptr) cls->detachProtocolExtension(annotative);
  if (QvRxClass* cls = QvDbMLeader::staticClass(); cls != nullptr && annotative != nullptr)
    cls->detachProtocolExtension(annotative);
  for (const Attachment& row : kContextExtensions)
    if (QvRxClass* cls = *row.cls; cls != nullptr && contexts != nullptr) cls->detachProtocolExtension(contexts);
}
