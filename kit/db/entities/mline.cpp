/*
 * Stores, files, audits and transforms a multiline: a chain of vertices, each with a direction, a
 * miter and two lists of parameters for each element of its style. A table of rows files the plain
 * fields, while hand-written hooks file the vertices, whose DWG layout depends on the element
 * count read just before them. The style determines that count, so assigning a style takes the
 * count over and the audit compares the two. A record read without a style gets a default one: at
 * once from DWG, or through a resolver when a DXF load completes.
 */
#include "kit/db/entities/version_explode.h"
#include "kit/db/entities/mline.h"

#include <algorithm>
#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/dxf_load_resolver.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/shared_services.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbMline, QvDbEntity, QvDbMline::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbMline, QvDbMlineImpl)

namespace {

const char16_t kMlineMarker[] = u"AcDbMline";
constexpr int kExactPrecision = 16;
// The flag bits written as they are held. The bit for having vertices is left out because
// filedFlags works it out from the vertex list.
constexpr std::uint16_t kFiledFlags = kQvMlineClosed | kQvMlineNoStartCaps | kQvMlineNoEndCaps;
constexpr std::uint8_t kLastJustification = kQvMlineBottom;
// The least DWG units of a vertex: nine bit doubles, and per element two bit short counts.
constexpr std::uint64_t kVertexUnits = 9 * 2;
// With three elements a vertex takes at least 18 + 3 * 4 = 30 units, so 300 units left in the
// stream can hold 10 vertices at most.
constexpr std::uint64_t kElementUnits = 2 * 2;
// Room reserved ahead for the vertices a DXF count announces, at most.
constexpr std::size_t kMostReserved = 1024;


// Null for a multiline outside a database; the message calls are handed that null as it is.
QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

// The style's "MLineStyleId" line: reported and counted as found and fixed, the default
// "Standard".
void reportMissingStyle(QvAuditInfo* info, const QvDbObject* mline, QvDbObjectId style) {
  // Unlike the audit method, this does not ask shouldFixErrors: the error is counted as fixed in
  // either mode.
  QvDbHostAppServices* services = servicesOf(*mline->impl());
  info->printObjectError(mline, qvAuditMessage(services, eQvMlineStyleIdText, qvAuditIdText(style)),
                         qvAuditMessage(services, eQvInvalidText), QvString(u"Standard"));
  info->countErrorsFound(1);
  info->countErrorsFixed(1);
}

// The style of a multiline read from DXF without one, assigned when the load completes.
class MlStyleDxfLoadResolver : public QvDbDxfLoadResolver {
 public:
  // Keeps the id and not an opened object, so the multiline is opened only when the resolver runs,
  // and one erased in the meantime is skipped.
  explicit MlStyleDxfLoadResolver(QvDbObjectId mline) : mline_(mline) {}
  void resolve() override {
    if (mline_.isNull() || mline_.isErased()) return;
    QvDbMlinePtr mline(mline_.safeOpenObject(kQvDbForWrite));
    // Going through assignStyleId also replaces the element count read from group 73 by the one of
    // the style.
    mline->assignStyleId(qvStandardMlineStyleId(mline_.database()));
  }

 private:
  QvDbObjectId mline_;
};

// ---- DWG

// A count read from filer: 83 when negative or when count items of unitsEach would not fit in
// what is left.
std::int64_t checkedCount(QvDbDwgFiler* filer, std::int64_t count, std::uint64_t unitsEach) {
  // The negative test has to come first, as the cast would turn a negative count into a huge one.
  // The product stays far from overflowing, since an element count of 255 makes a vertex 18 + 4 *
  // 255 = 1038 units.
  if (count < 0 || std::uint64_t(count) * unitsEach > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  return count;
}

void writeReals(QvDbDwgFiler* filer, const std::vector<double>& values) {
  // The count goes ahead of the values because readReals has no other way to know where the list
  // ends.
  filer->writeInt16(std::int16_t(values.size()));
  for (double value : values) filer->writeDouble(value);
}
std::vector<double> readReals(QvDbDwgFiler* filer) {
  // A value takes at least 2 units, so a count of 5 needs 10 units left. The check stands before
  // the vector is made, so a corrupt count raises an error instead of claiming memory.
  const std::int64_t count = checkedCount(filer, filer->readInt16(), 2);
  std::vector<double> values(std::size_t(count), 0.0);
  for (double& value : values) value = filer->readDouble();
  return values;
}

// The vertex count, then per vertex its position, direction, miter and per element of the
// style its segment and area fill parameters.
void writeDwgVertices(QvDbMlineImpl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.vertices.size()));
  for (const QvDbMlineVertex& vertex : impl.vertices) {
    filer->writePoint3d(vertex.position);
    filer->writeVector3d(vertex.direction);
    filer->writeVector3d(vertex.miter);
    // The reader expects exactly elementCount pairs of lists at each vertex. A vertex with fewer
    // elements is filled up with empty lists and surplus ones are dropped; otherwise everything
    // after it in the stream would be read out of place.
    for (std::size_t k = 0; k < impl.elementCount; ++k) {
      const QvDbMlineElementParameters none;
      const QvDbMlineElementParameters& element = k < vertex.elements.size() ? vertex.elements[k] : none;
      writeReals(filer, element.segments);
      writeReals(filer, element.areaFill);
    }
  }
}

void readDwgVertices(QvFieldContext<QvDbMlineImpl>& context, QvDbDwgFiler* filer) {
  QvDbMlineImpl& impl = context.impl;
  // The element count must be known by now, which the DWG places in the rows ensure: it is item 6
  // and the vertices are item 7.
  const std::uint64_t unitsEach = kVertexUnits + kElementUnits * impl.elementCount;
  const std::int64_t count = checkedCount(filer, filer->readInt32(), unitsEach);
  impl.vertices.resize(std::size_t(count));
  for (QvDbMlineVertex& vertex : impl.vertices) {
    vertex.position = filer->readPoint3d();
    vertex.direction = filer->readVector3d();
    vertex.miter = filer->readVector3d();
    // Resizing to the element count gives each vertex as many entries as the writer filed,
    // including the empty ones.
    vertex.elements.resize(impl.elementCount);
    for (QvDbMlineElementParameters& element : vertex.elements) {
      element.segments = readReals(filer);
      element.areaFill = readReals(filer);
    }
  }
}

// ---- DXF

// Up to count values of real-valued groups; the first group of another kind is left for the
// caller, so a short count cannot swallow the groups after it.
std::vector<double> readDxfReals(QvDbDxfFiler* filer, int count) {
  std::vector<double> values;
  // The count is only an upper limit. If 74 announces 4 values but a group of another kind follows
  // the second, the two values are returned and that group is pushed back to be read again.
  for (int i = 0; i < count && !filer->atSubclassDataEnd(); ++i) {
    if (qvDxfValueKind(filer->nextGroupCode()) != kQvDxfReal) {
      filer->pushBackItem();
      break;
    }
    values.push_back(filer->readDouble());
  }
  return values;
}

using Context = QvFieldContext<QvDbMlineImpl>;

// Declared ahead because the writers below need group codes from the table, while the table itself
// is defined after them and points to them. The names passed must match the member strings of the
// rows exactly.
int groupOf(const char* member);

// Null until the first vertex group has been read; the readers of the groups that follow a vertex
// test for it.
QvDbMlineVertex* lastVertex(QvDbMlineImpl& impl) { return impl.vertices.empty() ? nullptr : &impl.vertices.back(); }

// The style's name, from the style (which a writing needs).
void writeStyleName(const Context& context, QvDbDxfFiler* filer, int group) {
  const QvDbObjectId id = context.impl.style;
  // A null style is refused before anything is written for this group, since there would be no
  // name to give.
  if (id.isNull()) qvRaise(eQvInvalidMlineStyle);
  const QvDbObjectPtr style = id.safeOpenObject(kQvDbForRead);
  filer->writeName(group, qvMlineStyleView(style.get()).styleName());
}

// A count only announces the vertices: room is reserved for a few, the vertices come from their
// groups.
void writeVertexCount(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, std::int16_t(context.impl.vertices.size()));
}
bool readVertexCount(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  QvDbMlineImpl& impl = context.impl;
  const int count = filer->readInt16();
  // A count of 5000 reserves room for 1024 vertices and the vector grows as further ones arrive,
  // so a false count costs little. Zero or a negative count empties the list.
  if (count <= 0) impl.vertices.clear();
  else impl.vertices.reserve(std::min(std::size_t(count), kMostReserved));
  return true;
}

// Each vertex with its direction and miter, then per element its parameter counts and values
// (the groups of the rows after this one).
void writeVertices(const Context& context, QvDbDxfFiler* filer, int group) {
  for (const QvDbMlineVertex& vertex : context.impl.vertices) {
    // The order matters to the reader: the position starts a vertex, and the direction, miter and
    // element groups after it go to the last vertex started.
    filer->writePoint3d(group, vertex.position, kExactPrecision);
    filer->writeVector3d(groupOf("direction"), vertex.direction, kExactPrecision);
    filer->writeVector3d(groupOf("miter"), vertex.miter, kExactPrecision);
    for (const QvDbMlineElementParameters& element : vertex.elements) {
      // Each count comes directly before its values, because the reader takes the values in while
      // it handles the count.
      filer->writeInt16(groupOf("segmentCount"), std::int16_t(element.segments.size()));
      for (double value : element.segments) filer->writeDouble(groupOf("segments"), value, kExactPrecision);
      filer->writeInt16(groupOf("areaFillCount"), std::int16_t(element.areaFill.size()));
      for (double value : element.areaFill) filer->writeDouble(groupOf("areaFill"), value);
    }
  }
}
bool readVertex(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  QvDbMlineImpl& impl = context.impl;
  // Only the position is known at this point; the direction, miter and elements start empty and
  // are filled in by their own groups.
  impl.vertices.push_back({filer->readPoint3d(), {}, {}, {}});
  impl.vertices.back().elements.reserve(impl.elementCount);
  return true;
}
bool readDirection(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The value is read before looking for a vertex, so the group is consumed even when there is
  // none to take it.
  const QvGeVector3d value = filer->readVector3d();
  if (QvDbMlineVertex* vertex = lastVertex(context.impl)) vertex->direction = value;
  return true;
}
bool readMiter(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const QvGeVector3d value = filer->readVector3d();
  if (QvDbMlineVertex* vertex = lastVertex(context.impl)) vertex->miter = value;
  return true;
}
// A segment count starts an element of the last vertex; its parameters follow.
bool readSegments(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const int count = filer->readInt16();
  // The area fill list starts empty here, and a later group 75 fills it for this same element. Two
  // counts of 74 in a row therefore make two elements.
  if (QvDbMlineVertex* vertex = lastVertex(context.impl)) vertex->elements.push_back({readDxfReals(filer, count), {}});
  return true;
}
bool readAreaFill(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const int count = filer->readInt16();
  QvDbMlineVertex* vertex = lastVertex(context.impl);
  // The values belong to the element most recently started by a segment count, so both a vertex
  // and an element of it must exist.
  if (vertex != nullptr && !vertex->elements.empty()) vertex->elements.back().areaFill = readDxfReals(filer, count);
  return true;
}

// Files the cleaned-up flags of the record and not the raw field, so the vertex bit agrees with
// the list at the time of writing.
QvFieldValue filedFlags(QvDbMlineImpl& impl) { return qvFieldValueOf(std::int16_t(impl.filedFlags())); }
void storeFlags(Context& context, QvFieldValue value, const QvDbFiler*) {
  context.impl.flags = std::uint16_t(value.integer);
}

// DXF order. DWG order: scale, justification, start, normal, flags, element count, the vertices
// with their count, the style. The parameter rows name the groups the vertices' writing uses.
QV_FIELD_ROWS_BEGIN(QvDbMlineImpl)
    {.member = "styleName", .dxf = 2, .dump = 1, .hand = {.writeDxf = writeStyleName}},
    {QV_MEMBER(style), .type = QvFieldType::kId, .dxf = 340, .dwg = kQvDwgPlain, .dwgPlace = 8},
    {QV_MEMBER(scale), .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain, .dwgPlace = 1, .dump = 2},
    {QV_MEMBER(justification), .type = QvFieldType::kUInt8, .dxf = 70, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .dump = 3},
    {.member = "flags", .get = filedFlags, .set = storeFlags, .type = QvFieldType::kInt16, .dxf = 71,
     .dwg = kQvDwgPlain, .dwgPlace = 5},
    {.member = "vertexCount", .dxf = 72, .dump = 4, .hand = {.writeDxf = writeVertexCount, .readDxf = readVertexCount}},
    {QV_MEMBER(elementCount), .type = QvFieldType::kUInt8, .dxf = 73, .dwg = kQvDwgPlain, .dwgPlace = 6,
     .dump = 5},
    {QV_MEMBER(start), .type = QvFieldType::kPoint3d, .dxf = 10, .digits = kExactPrecision, .dwg = kQvDwgPlain,
     .dwgPlace = 3, .dump = 6},
    {QV_MEMBER(normal), .type = QvFieldType::kNormal, .dxf = 210, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .dwg = kQvDwgPlain, .dwgPlace = 4, .byDefault = QvFieldValue::of(QvGeVector3d(0.0, 0.0, 0.0))},
    {.member = "vertices", .dxf = 11, .dwg = kQvDwgPlain, .dwgPlace = 7, .dump = 7,
     .hand = {writeDwgVertices, readDwgVertices, writeVertices, readVertex}},
    {.member = "direction", .dxf = 12, .dxfVersions = kQvNoVersion, .hand = {.readDxf = readDirection}},
    {.member = "miter", .dxf = 13, .dxfVersions = kQvNoVersion, .hand = {.readDxf = readMiter}},
    {.member = "segmentCount", .dxf = 74, .dxfVersions = kQvNoVersion, .hand = {.readDxf = readSegments}},
    {.member = "segments", .dxf = 41, .dxfVersions = kQvNoVersion},
    {.member = "areaFillCount", .dxf = 75, .dxfVersions = kQvNoVersion, .hand = {.readDxf = readAreaFill}},
    {.member = "areaFill", .dxf = 42, .dxfVersions = kQvNoVersion},
QV_FIELD_ROWS_END(kMlineFields)

int groupOf(const char* member) { return qvRowGroupOf(kMlineFields, member); }

// A record read without a style takes the default style.
QvResultCode mendDwgStyle(Context& context, QvDbDwgFiler* filer) {
  QvDbMlineImpl& impl = context.impl;
  if (impl.style.isNull()) {
    // Only a reading from a file under audit reports the missing style; other filers get the
    // replacement without a message.
    if (filer->filerKind() == kQvFileFiler && filer->auditRecord() != nullptr)
      reportMissingStyle(filer->auditRecord(), context.record, impl.style);
    // Sets the style alone. The element count stays as read, in line with the vertices just read
    // by it.
    impl.assignDefaultStyle();
  }
  impl.forgetJustificationOffset();
  return eQvOk;
}

// A record naming no style (or the null style) takes "Standard": a loader gives it once the
// whole file is read, any other reader at once.
QvResultCode readDxfGroups(Context& context, QvDbDxfFiler* filer) {
  QvDbMlineImpl& impl = context.impl;
  QvDbObject* mline = context.record;
  // The vertex groups append to the list, so vertices from before this reading would otherwise
  // stay in front of the new ones.
  impl.vertices.clear();
  // The style is set to null to tell a record that names none from one that names the style
  // already held; the old one is kept to be put back.
  const QvDbObjectId before = impl.style;
  impl.style.setNull();
  kMlineFields.readDxfSubclass(context, filer, [&](int code) { return qvReadEntityGroup(context, filer, code); });
  if (impl.style.isNull()) {
    // The previous style stands in until the default is assigned, and it remains if the multiline
    // has no object id and no loader is at work.
    impl.style = before;
    QvDbFilerController* controller = filer->controller();
    if (controller != nullptr && controller->isDxfLoader()) {
      // During a load the style may not have been read yet, so the assignment waits in a resolver
      // that knows the multiline by its id.
      controller->addResolver(
          QvRxObjectImpl<MlStyleDxfLoadResolver, QvDbDxfLoadResolver>::createObject(mline->objectId()).get());
    } else if (!mline->objectId().isNull()) {
      static_cast<QvDbMline*>(mline)->assignStyleId(qvStandardMlineStyleId(mline->database()));
    }
    // A null id is passed because the style field again holds the earlier style, while the report
    // concerns what the record gave.
    if (filer->auditRecord() != nullptr) reportMissingStyle(filer->auditRecord(), mline, QvDbObjectId());
  }
  impl.forgetJustificationOffset();
  return eQvOk;
}

// Ties the two style repairs into filing: finishDwg names the step for DWG, and readDxfGroupsBy
// puts readDxfGroups in charge of the DXF groups.
const QvRowFiling<QvDbMlineImpl> kMlineFiling{.rows = kMlineFields,
                                              .marker = kMlineMarker,
                                              .noDxfUpTo = kQvDwgVersionR12,
                                              .finishDwg = mendDwgStyle,
                                              .checksAccess = true,
                                              .readDxfGroupsBy = readDxfGroups};

// Brings the vector back to unit length, so a scaling matrix changes only its direction. The
// status is not passed on, so a vector that cannot be normalized raises no error here.
void transformVector(QvGeVector3d& vector, const QvGeTransform3d& matrix) {
  vector.applyTransform(matrix);
  int status = 0;
  vector.normalizeWithStatus(qvGeDefaultTolerance, status);
}

void scaleValues(std::vector<double>& values, double factor) {
  for (double& value : values) value *= factor;
}

}  // namespace

const QvFieldRows<QvDbMlineImpl>& qvMlineFields() { return kMlineFields; }

// ---- the record

void QvDbMlineImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  // The base class prepares the entity first. The explode is handed the version being saved; the
  // filing above sets R12 as its limit for having no DXF form.
  qvExplodedForR12Save(object, version);
}

void QvDbMlineImpl::assignDefaultStyle() {
  QvDbDatabase* owner = database();
  // The default style is looked up in the owning database, so a multiline outside one cannot get a
  // style and an error is raised.
  if (owner == nullptr) qvRaise(eQvNoDatabase);
  style = qvStandardMlineStyleId(owner);
  // Without a standard style the first entry in the dictionary's item order is taken. If the
  // dictionary is empty the style stays null, so a caller cannot count on having one afterwards.
  if (!style.isNull()) return;
  QvDbObjectPtr opened = owner->mlineStyleDictionaryId(true).safeOpenObject(kQvDbForRead);
  QvDbDictionaryPtr styles = QvDbDictionaryPtr::cast(opened.get());
  if (!styles) qvRaise(eQvNotThatKindOfClass);
  QvDbDictionaryIteratorPtr first = styles->createIterator(kQvDictionaryItemOrder);
  if (!first->done()) style = first->objectId();
}

void QvDbMlineImpl::takeElementCount(const QvDbMlineStyleView& styleView) {
  // The count is held in 8 bits, as it is filed. The justification offset is dropped with it, so
  // one held for the former elements is not used again.
  elementCount = std::uint8_t(styleView.styleElementCount());
  forgetJustificationOffset();
}

std::uint16_t QvDbMlineImpl::filedFlags() const {
  // A closed multiline with vertices files the closed bit and the vertex bit. If its list is empty
  // only the closed bit goes out, even if the stored flags still hold the vertex bit.
  return std::uint16_t((flags & kFiledFlags) | (vertices.empty() ? 0 : kQvMlineHasVertices));
}

void QvDbMlineImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  QvDbHostAppServices* services = servicesOf(*this);
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  if (justification > kLastJustification) {
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvJustificationText, int(justification)),
                           qvAuditMessage(services, eQvNotInRangeText, 0, int(kLastJustification)),
                           qvAuditMessage(services, eQvSetToText, 0));
    // Errors are counted in both modes, but the record is changed only when fixing was asked for.
    if (fix) justification = kQvMlineTop;
  }
  QvDbObjectPtr opened;
  // A style that is set but cannot be opened counts as the same error as a null one. On success
  // the opened style is kept for the element check below.
  if (style.isNull() || style.openObjectWithResult(opened, kQvDbForRead) != 0) {
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvMlineStyleIdText, qvAuditIdText(style)),
                           qvAuditMessage(services, eQvInvalidText), QvString(u"Standard"));
    if (fix) {
      assignDefaultStyle();
      // Opening the replacement lets the next check compare the element count with the new style
      // in the same pass.
      opened = style.safeOpenObject(kQvDbForRead);
    }
  }
  // Without a usable style there is nothing to compare with, so an audit that does not fix skips
  // this check.
  if (opened) {
    const int styleCount = qvMlineStyleView(opened.get()).styleElementCount();
    if (styleCount != elementCount) {
      ++errors;
      info->printObjectError(object, qvAuditMessage(services, eQvStyleElementCountText, int(elementCount)),
                             qvAuditMessage(services, eQvInvalidText),
                             qvAuditMessage(services, eQvSetToText, styleCount));
      if (fix) {
        elementCount = std::uint8_t(styleCount);
        // The parameters were laid out for the wrong number of elements. With a count of 2 against
        // a style of 3, the count becomes 3, the lists of each vertex are emptied and default ones
        // are filled in from the style's look.
        for (QvDbMlineVertex& vertex : vertices) vertex.elements.clear();
        forgetJustificationOffset();
        fillDefaultElementParameters(qvMlineStyleView(opened.get()).styleLook());
      }
    }
  }
  if (errors == 0) return;
  // The totals are added once for the whole record, up to three errors: justification, style and
  // element count.
  info->countErrorsFound(errors);
  if (fix) info->countErrorsFixed(errors);
}

const QvDbMlineStyleView& qvMlineStyleView(const QvDbObject* object) {
  // The cast yields null both for a null object and for one of another class, so both raise the
  // same error and the reference returned is always valid.
  const auto* view = dynamic_cast<const QvDbMlineStyleView*>(object);
  if (view == nullptr) qvRaise(eQvNotThatKindOfClass);
  return *view;
}

// ---- the multiline

void QvDbMline::assignStyleId(QvDbObjectId id) {
  requireWriteAccess();
  QvDbMlineImpl& impl = *mlineImpl();
  // The style is opened and its class checked before the record is touched, so an id of the wrong
  // kind raises an error and leaves the old style and count in place.
  QvDbObjectPtr style = id.safeOpenObject(kQvDbForRead);
  impl.takeElementCount(qvMlineStyleView(style.get()));
  impl.style = id;
}
QV_ROW_GETTER(QvDbMline, QvDbMlineImpl, mlineImpl, style, styleId)
bool QvDbMline::isClosed() const { return (flags() & kQvMlineClosed) != 0; }
bool QvDbMline::suppressesStartCaps() const { return (flags() & kQvMlineNoStartCaps) != 0; }
bool QvDbMline::suppressesEndCaps() const { return (flags() & kQvMlineNoEndCaps) != 0; }
QV_ROW_SETTER(QvDbMline, QvDbMlineImpl, mlineImpl, kMlineFields, flags, assignFlags)
QV_ROW_GETTER(QvDbMline, QvDbMlineImpl, mlineImpl, flags, flags)
void QvDbMline::assignJustification(std::uint8_t justification) {
  requireWriteAccess();
  mlineImpl()->justification = justification;
  // The offset held for the former justification must not outlive it.
  mlineImpl()->forgetJustificationOffset();
}
QV_ROW_GETTER(QvDbMline, QvDbMlineImpl, mlineImpl, justification, justification)
QV_ROW_SETTER(QvDbMline, QvDbMlineImpl, mlineImpl, kMlineFields, scale, assignScale)
QV_ROW_GETTER(QvDbMline, QvDbMlineImpl, mlineImpl, scale, scale)
QV_ROW_SETTER(QvDbMline, QvDbMlineImpl, mlineImpl, kMlineFields, normal, assignNormal)
QV_ROW_GETTER(QvDbMline, QvDbMlineImpl, mlineImpl, normal, normal)
void QvDbMline::assignVertices(const std::vector<QvDbMlineVertex>& vertices) {
  requireWriteAccess();
  QvDbMlineImpl& impl = *mlineImpl();
  impl.vertices = vertices;
  // The start point follows the first vertex; an empty list leaves the start as it was. The
  // element lists are not compared with the element count here, but the DWG writer fits them to
  // it.
  if (!vertices.empty()) impl.start = vertices.front().position;
}
std::vector<QvDbMlineVertex> QvDbMline::vertices() const {
  requireReadAccess();
  // Returns a copy, so changes to it reach the multiline only through assignVertices.
  return mlineImpl()->vertices;
}
int QvDbMline::elementCount() const {
  requireReadAccess();
  return mlineImpl()->elementCount;
}
QV_ROW_GETTER(QvDbMline, QvDbMlineImpl, mlineImpl, start, startPoint)

QvResultCode QvDbMline::applyTransform(const QvGeTransform3d& matrix) {
  // The scale and the parameters are plain lengths that take a single factor, which a matrix
  // stretching the axes differently does not have. The test comes before the request for write
  // access, so a refusal changes nothing.
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  requireWriteAccess();
  QvDbMlineImpl& impl = *mlineImpl();
  impl.recompute();
  impl.start.applyTransform(matrix);
  transformVector(impl.normal, matrix);
  // The matrix scales uniformly, so the largest axis scale is the factor for all directions. With
  // a factor of 2 a scale of 0.5 becomes 1 and a segment parameter of 3 becomes 6, while direction
  // and miter stay unit vectors.
  const double factor = matrix.largestAxisScale();
  impl.scale *= factor;
  for (QvDbMlineVertex& vertex : impl.vertices) {
    vertex.position.applyTransform(matrix);
    transformVector(vertex.direction, matrix);
    transformVector(vertex.miter, matrix);
    for (QvDbMlineElementParameters& element : vertex.elements) {
      scaleValues(element.segments, factor);
      scaleValues(element.areaFill, factor);
    }
  }
  transformXData(matrix);
  return eQvOk;
}

// ---- filing

QV_ROW_FILING(QvDbMline, QvDbEntity, mlineImpl, kMlineFiling)
