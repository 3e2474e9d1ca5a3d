// A named view of the drawing: the abstract view record's data, whether it is a paper-space
// view (flags bit 1), whether a camera shows it in plots, and a live section.
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/symtab/abstract_view_table_record.h"

class QvDbViewTableRecordImpl : public QvDbAbstractViewTableRecordImpl {
 public:
  static constexpr std::uint8_t kPaperSpaceView = 0x01;

  bool isModelSpaceView() const override { return (flags() & kPaperSpaceView) == 0; }
  // The abstract record's step, then the round-trip items of versions 25 and below (see
  // qvViewRecordRoundTrip), appended to the record's round-trip xrecord.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After a load, the round-trip items taken back out of the record's xrecord into the record.
  void convertForVersion(QvDbObject* object, int context, int version) override;
  // The abstract record's audit, then a paper-space view's lens must be 50.
  void audit(QvDbObject* object, QvAuditInfo* info) override;

  bool cameraPlottable = false;
  QvDbObjectId liveSectionId;
};

// The view record's fields as rows, walked by its filing and kitdump.
template <class Impl>
class QvFieldRows;
const QvFieldRows<QvDbViewTableRecordImpl>& qvViewFields();

class QvDbViewTableRecord : public QvDbAbstractViewTableRecord {
  QV_RX_DECLARE_MEMBERS(QvDbViewTableRecord)

  explicit QvDbViewTableRecord(QvDbViewTableRecordImpl* impl) : QvDbAbstractViewTableRecord(impl) {}
  static QvRxObject* constructInstance();

  // After the abstract record's part: the paper-space bit; above 21 the UCS-saved flag and,
  // when set, the UCS; above 25 camera plottable and live section.
  // In DXF, a paper-space view's lens other than 50 is written as 50 with a warning to the host.
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;

  QvDbViewTableRecordImpl* namedViewImpl() const {
    return static_cast<QvDbViewTableRecordImpl*>(recordImpl());
  }
};

using QvDbViewTableRecordPtr = QvSmartPtr<QvDbViewTableRecord>;

// The round-trip items a DWG save of version keeps for the view (camera, live section,
// background, visual style, sun; up to 21 also the UCS and render mode); null for none.
QvResBufPtr qvViewRecordRoundTrip(const QvDbViewTableRecord* record, int fileKind, int version);
