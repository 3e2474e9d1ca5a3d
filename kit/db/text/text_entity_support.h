// What the text entities (text, shape, multi-line text) share: their text style opened, its
// name written to DXF, and the plane geometry of their transforms.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"

class QvDbDxfFiler;
class QvDbObjectImpl;

// The style opened for read as a text style record; null when it does not open as one.
QvSmartPtr<QvDbTextStyleTableRecord> qvOpenTextStyle(QvDbObjectId id);
// Group 7 naming style, left out for the database's first text style unless the filer writes
// default values (122, thrown, without a database of impl to compare with).
void qvWriteDxfTextStyleName(const QvDbObjectImpl& impl, QvDbObjectId style, QvDbDxfFiler* filer, int group);
// The matrix's linear part applied to a vector.
QvGeVector3d qvLinearPart(const QvGeTransform3d& matrix, const QvGeVector3d& vector);
// The vector turned about the z axis.
QvGeVector3d qvTurnedAboutZ(const QvGeVector3d& vector, double angle);
