/*
 * Files the loft, sweep and revolve options through row tables that tie their members to DXF
 * groups and, for the sweep alone, to DWG places. The extruded and swept surfaces hand their
 * options over to the sweep functions here. The loft and revolve options have DXF rows only, as
 * their surfaces list these items among their own. Each reader and writer reaches the values
 * through data() and passes them to its table.
 */
#include "kit/modeler/surface_options.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/modeler/matrix_items.h"
#include "kit/rx/raise.h"

// A holder without data shows up as an out-of-memory error at its first use, so callers work with
// a plain reference and need no null test.
template <class Data>
Data& QvOptionsHolder<Data>::data() {
  if (data_ == nullptr) qvRaise(eQvOutOfMemory);
  return *data_;
}

// data() is defined here and not in the header, so other files can link only to the instances
// named on these lines; a new options type needs one more. They stand after the definition because
// an explicit instantiation takes in only members already defined.
template class QvOptionsHolder<QvLoftOptionsData>;
template class QvOptionsHolder<QvSweepOptionsData>;
template class QvOptionsHolder<QvRevolveOptionsData>;

namespace {

using SweepContext = QvFieldContext<QvSweepOptionsData>;

// The DWG places of the sweep options' items (rows sharing one keep the list's order).
enum SweepDwgPlace { kReals = 1, kSolid, kOptions, kFlags, kTwist, kComputed, kMatrices };

// Listed in DXF order, while the places set the DWG order. twistReference, for example, is last in
// DXF but in DWG comes before the two computed flags and the matrices. The matrices pass false as
// their last argument, so one of fewer than 16 groups is not refused.
QV_FIELD_ROWS_BEGIN(QvSweepOptionsData)
  {QV_MEMBER(draftAngle), .type = QvFieldType::kReal, .dxf = 42, .dwg = kQvDwgPlain, .dwgPlace = kReals},
  {QV_MEMBER(startDraftDistance), .type = QvFieldType::kReal, .dxf = 43, .dwg = kQvDwgPlain, .dwgPlace = kReals},
  {QV_MEMBER(endDraftDistance), .type = QvFieldType::kReal, .dxf = 44, .dwg = kQvDwgPlain, .dwgPlace = kReals},
  {QV_MEMBER(twistAngle), .type = QvFieldType::kReal, .dxf = 45, .dwg = kQvDwgPlain, .dwgPlace = kReals},
  {QV_MEMBER(scaleFactor), .type = QvFieldType::kReal, .dxf = 48, .dwg = kQvDwgPlain, .dwgPlace = kReals},
  {QV_MEMBER(alignAngle), .type = QvFieldType::kReal, .dxf = 49, .dwg = kQvDwgPlain, .dwgPlace = kReals},
  {.member = "sweepEntityTransform", .dxf = 46, .dwg = kQvDwgPlain, .dwgPlace = kMatrices,
   .hand = {.writeDwg = qvWriteMatrixDwg<QvSweepOptionsData, &QvSweepOptionsData::sweepEntityTransform>,
            .readDwg = qvReadMatrixDwg<QvSweepOptionsData, &QvSweepOptionsData::sweepEntityTransform>,
            .writeDxf = qvWriteMatrixDxf<QvSweepOptionsData, &QvSweepOptionsData::sweepEntityTransform>,
            .readDxf = qvReadMatrixDxf<QvSweepOptionsData, &QvSweepOptionsData::sweepEntityTransform, false>}},
  {.member = "pathEntityTransform", .dxf = 47, .dwg = kQvDwgPlain, .dwgPlace = kMatrices,
   .hand = {.writeDwg = qvWriteMatrixDwg<QvSweepOptionsData, &QvSweepOptionsData::pathEntityTransform>,
            .readDwg = qvReadMatrixDwg<QvSweepOptionsData, &QvSweepOptionsData::pathEntityTransform>,
            .writeDxf = qvWriteMatrixDxf<QvSweepOptionsData, &QvSweepOptionsData::pathEntityTransform>,
            .readDxf = qvReadMatrixDxf<QvSweepOptionsData, &QvSweepOptionsData::pathEntityTransform, false>}},
  {QV_MEMBER(solid), .type = QvFieldType::kBool, .dxf = 290, .dwg = kQvDwgPlain, .dwgPlace = kSolid},
  {QV_MEMBER(alignOption), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain, .dwgPlace = kOptions},
  {QV_MEMBER(option71), .type = QvFieldType::kInt16, .dxf = 71, .dwg = kQvDwgPlain, .dwgPlace = kOptions},
  {QV_MEMBER(alignStart), .type = QvFieldType::kBool, .dxf = 292, .dwg = kQvDwgPlain, .dwgPlace = kFlags},
  {QV_MEMBER(bank), .type = QvFieldType::kBool, .dxf = 293, .dwg = kQvDwgPlain, .dwgPlace = kFlags},
  {QV_MEMBER(basePointSet), .type = QvFieldType::kBool, .dxf = 294, .dwg = kQvDwgPlain, .dwgPlace = kFlags},
  {QV_MEMBER(sweepTransformComputed), .type = QvFieldType::kBool, .dxf = 295, .dwg = kQvDwgPlain, .dwgPlace = kComputed},
  {QV_MEMBER(pathTransformComputed), .type = QvFieldType::kBool, .dxf = 296, .dwg = kQvDwgPlain, .dwgPlace = kComputed},
  {QV_MEMBER(twistReference), .type = QvFieldType::kVector3d, .dxf = 11, .dwg = kQvDwgPlain, .dwgPlace = kTwist},
QV_FIELD_ROWS_END(kSweepRows)

}  // namespace

namespace loft {
// The lofted surface's table repeats these groups and adds the DWG places, so a changed code has
// to be changed in both. Group 295 is absent because it is the surface's own solid flag.
QV_FIELD_ROWS_BEGIN(QvLoftOptionsData)
  {QV_MEMBER(normalOption), .type = QvFieldType::kInt16, .dxf = 70},
  {QV_MEMBER(startDraftAngle), .type = QvFieldType::kReal, .dxf = 41},
  {QV_MEMBER(endDraftAngle), .type = QvFieldType::kReal, .dxf = 42},
  {QV_MEMBER(startDraftMagnitude), .type = QvFieldType::kReal, .dxf = 43},
  {QV_MEMBER(endDraftMagnitude), .type = QvFieldType::kReal, .dxf = 44},
  {QV_MEMBER(arcLengthParam), .type = QvFieldType::kBool, .dxf = 290},
  {QV_MEMBER(noTwist), .type = QvFieldType::kBool, .dxf = 291},
  {QV_MEMBER(alignDirection), .type = QvFieldType::kBool, .dxf = 292},
  {QV_MEMBER(simpleSurfaces), .type = QvFieldType::kBool, .dxf = 293},
  {QV_MEMBER(closedSurface), .type = QvFieldType::kBool, .dxf = 294},
  {QV_MEMBER(ruledSurface), .type = QvFieldType::kBool, .dxf = 296},
  {QV_MEMBER(virtualGuide), .type = QvFieldType::kBool, .dxf = 297},
QV_FIELD_ROWS_END(kLoftRows)
}  // namespace loft

namespace revolve {
// Groups 44, 45 and 290, which the revolved surface files among these, are its own members and not
// options.
QV_FIELD_ROWS_BEGIN(QvRevolveOptionsData)
  {QV_MEMBER(draftAngle), .type = QvFieldType::kReal, .dxf = 43},
  {QV_MEMBER(twistAngle), .type = QvFieldType::kReal, .dxf = 46},
  {QV_MEMBER(closeToAxis), .type = QvFieldType::kBool, .dxf = 291},
QV_FIELD_ROWS_END(kRevolveRows)
}  // namespace revolve

// Writes in two runs so that the caller's flag can fall between them: 70, 41 to 44, 290 to 294,
// then ownFlag, then 296 and 297. An empty ownFlag is skipped. Rows are picked by member name, so
// a renamed member must be renamed in these lists too.
QvResultCode QvLoftOptions::writeDxf(QvDbDxfFiler* filer, const std::function<void(QvDbDxfFiler*)>& ownFlag) const {
  // The context holds a changeable reference even for writing, hence the cast.
  const QvFieldContext<QvLoftOptionsData> context{const_cast<QvLoftOptionsData&>(data()), nullptr, false};
  loft::kLoftRows.writeDxfRows(context, filer,
                               {"normalOption", "startDraftAngle", "endDraftAngle", "startDraftMagnitude",
                                "endDraftMagnitude", "arcLengthParam", "noTwist", "alignDirection", "simpleSurfaces",
                                "closedSurface"});
  if (ownFlag) ownFlag(filer);
  loft::kLoftRows.writeDxfRows(context, filer, {"ruledSurface", "virtualGuide"});
  return eQvOk;
}

// A group outside the table, such as 295, gives false and is left to the caller.
bool QvLoftOptions::readDxfGroup(QvDbDxfFiler* filer, int code) {
  QvFieldContext<QvLoftOptionsData> context{data(), nullptr, false};
  return loft::kLoftRows.readDxf(context, filer, code);
}

QvResultCode QvRevolveOptions::writeDxf(QvDbDxfFiler* filer) const {
  const QvFieldContext<QvRevolveOptionsData> context{const_cast<QvRevolveOptionsData&>(data()), nullptr, false};
  revolve::kRevolveRows.writeDxf(context, filer);
  return eQvOk;
}

bool QvRevolveOptions::readDxfGroup(QvDbDxfFiler* filer, int code) {
  QvFieldContext<QvRevolveOptionsData> context{data(), nullptr, false};
  return revolve::kRevolveRows.readDxf(context, filer, code);
}

// The answer is eQvOk whenever the function returns, and readSweepDwg does not look at it.
QvResultCode QvSweepOptions::readDwg(QvDbDwgFiler* filer) {
  SweepContext context{data(), nullptr, false};
  kSweepRows.readDwg(context, filer);
  return eQvOk;
}

QvResultCode QvSweepOptions::writeDwg(QvDbDwgFiler* filer) const {
  kSweepRows.writeDwg(const_cast<QvSweepOptionsData&>(data()), filer);
  return eQvOk;
}

// Reads the options as a subclass of their own; the callback claims no further codes, so only the
// table's rows are taken.
QvResultCode QvSweepOptions::readDxf(QvDbDxfFiler* filer) {
  SweepContext context{data(), nullptr, false};
  kSweepRows.readDxfSubclass(context, filer, [](int) { return false; });
  return eQvOk;
}

// Takes a single group, which suits the surfaces, whose own groups stand in the same subclass as
// the options.
bool QvSweepOptions::readDxfGroup(QvDbDxfFiler* filer, int code) {
  SweepContext context{data(), nullptr, false};
  return kSweepRows.readDxf(context, filer, code);
}

// Writes the rows as listed, from 42 to 11; in the extruded and swept tables the options row is
// last, so they follow the surface's own groups.
QvResultCode QvSweepOptions::writeDxf(QvDbDxfFiler* filer) const {
  const SweepContext context{const_cast<QvSweepOptionsData&>(data()), nullptr, false};
  kSweepRows.writeDxf(context, filer);
  return eQvOk;
}
