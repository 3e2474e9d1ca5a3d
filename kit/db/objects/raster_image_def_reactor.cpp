/*
 * Describes to the row filing what the reactor stores: a class version in both DWG and DXF, and in
 * DXF alone its owner, which goes through a hand-written pair of functions. The owner lives in the
 * object's stub rather than in a member, so the pair works through the stub's getter and setter.
 */
#include "kit/db/objects/raster_image_def_reactor.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/rx/common_messages.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbRasterImageDefReactor, "AcDbRasterImageDefReactor", QvDbObject,
                           QvDbRasterImageDefReactor::constructInstance, kQvDwgVersionR14, 0, 0x8001, u"IMAGEDEF_REACTOR", u"ISM")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRasterImageDefReactor, QvDbRasterImageDefReactorImpl)

namespace {

using ReactorContext = QvFieldContext<QvDbRasterImageDefReactorImpl>;

// The owner (the image) repeated in DXF: written as it is, taken only by a reactor that has no
// owner yet.
void writeDxfOwner(const ReactorContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeObjectId(group, context.impl.ownerIdOfStub());
}
bool readDxfOwner(ReactorContext& context, QvDbDxfFiler* filer, int group, int code) {
  // False hands a foreign group back with nothing read from the filer.
  if (code != group) return false;
  // The id is read before the test, so the group's value is consumed even when an owner is already
  // set and the id is dropped.
  if (const QvDbObjectId owner = filer->readObjectId(); context.impl.ownerIdOfStub().isNull())
    context.impl.setOwnerIdOfStub(owner);
  return true;
}

// The class version, then (DXF only) the owner.
QV_FIELD_ROWS_BEGIN(QvDbRasterImageDefReactorImpl)
    {QV_MEMBER(classVersion), .type = QvFieldType::kInt32, .dxf = 90, .dwg = kQvDwgPlain},
    {.member = "owner", .dxf = 330, .hand = {.writeDxf = writeDxfOwner, .readDxf = readDxfOwner}},
QV_FIELD_ROWS_END(kReactorFields)

const QvRowFiling<QvDbRasterImageDefReactorImpl> kReactorFiling{
    .rows = kReactorFields, .marker = u"AcDbRasterImageDefReactor", .checksAccess = true};

}  // namespace

std::int32_t QvDbRasterImageDefReactor::classVersion() const {
  requireReadAccess();
  return reactorImpl()->classVersion;
}

QV_ROW_FILING(QvDbRasterImageDefReactor, QvDbObject, reactorImpl, kReactorFiling)
