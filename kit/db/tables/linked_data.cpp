/*
 * Files a name and a description as two text rows and builds the accessors on the same fields. The
 * one row table serves DWG, DXF and the setters, so a change to a row reaches all three.
 */
#include "kit/db/tables/linked_data.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/row_filing.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbLinkedData, "AcDbLinkedData", QvDbObject, QvDbLinkedData::constructInstance, 27, 25,
                           0x480, u"", u"")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLinkedData, QvDbLinkedDataImpl)

namespace {

const char16_t kLinkedDataMarker[] = u"AcDbLinkedData";

// In DWG the place alone tells the two strings apart, so swapping the places would exchange name
// and description in existing drawings. In DXF the group code does that.
QV_FIELD_ROWS_BEGIN(QvDbLinkedDataImpl)
    {QV_MEMBER(name), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {QV_MEMBER(description), .type = QvFieldType::kText, .dxf = 300, .dwg = kQvDwgPlain, .dwgPlace = 2},
QV_FIELD_ROWS_END(kLinkedDataRows)

const QvRowFiling<QvDbLinkedDataImpl> kLinkedDataFiling{.rows = kLinkedDataRows, .marker = kLinkedDataMarker};

}  // namespace

// Unlike the getters, the setters are given the row table as well as the field, so a member
// without a row there cannot simply be added here.
QV_ROW_GETTER(QvDbLinkedData, QvDbLinkedDataImpl, linkedImpl, name, name)
QV_ROW_SETTER(QvDbLinkedData, QvDbLinkedDataImpl, linkedImpl, kLinkedDataRows, name, setName)
QV_ROW_GETTER(QvDbLinkedData, QvDbLinkedDataImpl, linkedImpl, description, description)
QV_ROW_SETTER(QvDbLinkedData, QvDbLinkedDataImpl, linkedImpl, kLinkedDataRows, description, setDescription)

QV_ROW_FILING(QvDbLinkedData, QvDbObject, linkedImpl, kLinkedDataFiling)

