// The fix-up a dimension style read from DXF leaves for after the whole file was read: the text
// style a record did not name and the arrowhead blocks it named before blocks could be found.
#pragma once

#include "kit/db/core/filers/dxf_load_resolver.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class QvDbDxfFiler;

class DimStyleDxfLoadResolver : public QvDbDxfLoadResolver {
 public:
  // Where DIMTXSTY comes from.
  enum Mode { kTextStyleGiven = 0, kFirstTextStyle = 1, kTextStyleOfHeader = 2 };

  DimStyleDxfLoadResolver(QvDbObjectId record, int mode, const QvString& blockName,
                          const QvString& block1Name, const QvString& block2Name);
  // A new resolver holding one reference.
  static QvSmartPtr<DimStyleDxfLoadResolver> create(QvDbObjectId record, int mode,
                                                    const QvString& blockName,
                                                    const QvString& block1Name,
                                                    const QvString& block2Name);

  // Nothing for an erased record. Else opens it for write (the open error raised;
  // QvError_NotThatKindOfClass, 63, for a record of another class), sets DIMTXSTY by the mode
  // (the text style table's first record, or the drawing's TEXTSTYLE) and each arrow block
  // whose name is not empty from the arrowhead block of that name. The style is not marked
  // modified.
  void resolve() override;

  QvDbObjectId record;
  int mode;
  QvString blockNames[3];
};

// Hands resolver to filer's controller when that is a DXF loader (nothing otherwise).
void qvHandDimStyleResolver(QvDbDxfFiler* filer, DimStyleDxfLoadResolver* resolver);
