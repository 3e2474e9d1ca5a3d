// The text's filing, which the kinds that extend the text (the attributes) file their own part
// after: the text's part whole, or its first part alone.
#pragma once

#include "kit/db/core/rows/row_filing.h"
#include "kit/db/text/text.h"

// The text's rows of its first DXF subclass.
const QvFieldRows<QvDbTextImpl>& qvTextFields();

// The text's part of its records: the DWG record; in DXF the first "AcDbText" subclass, then the
// second (the vertical mode), a reading mended as qvReadTextDxfR12 mends it; the R12 form with
// the vertical mode from R11.
const QvRowFiling<QvDbTextImpl>& qvTextFiling();
// The first part alone: the same DWG record, the first DXF subclass, the R12 form without the
// vertical mode (the attributes file theirs under a group of their own).
const QvRowFiling<QvDbTextImpl>& qvTextFirstPart();

// A group of an R12 record that the part of a kind extending the text takes before the text's
// rows: whether it took it.
using QvTextR12Own = bool (*)(QvFieldContext<QvDbTextImpl>& context, QvDbDxfFiler* filer, int code);
// The reading of a text's whole R12 record: each group to the coordinates, else to own (null:
// none), else to the text's rows, else to the entity's, else passed over. Then the points and
// the normal from the coordinates, a height not above 0 the drawing's TEXTSIZE, and a text (no
// kind extending it) read from a file whose values contradict its alignment point placed from
// that point.
QvResultCode qvReadTextDxfR12(QvFieldContext<QvDbTextImpl>& context, QvDbDxfFiler* filer, QvTextR12Own own);
