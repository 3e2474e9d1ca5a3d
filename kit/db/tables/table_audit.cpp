// The audit of table data: rows shorter than the grid, cell contents of no known kind or with
// a field that does not open, merged ranges that leave the grid or overlap, and cell styles of
// a cell style map without an identity of their own; and the table's style. Each finding is
// printed and counted; a fixing audit pads the row, or removes the content, range or style, or
// gives the table the default style.
#include <algorithm>

#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/fields/field.h"
#include "kit/db/tables/cell_style_map.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/tables/formatted_table_data.h"
#include "kit/db/tables/table.h"
#include "kit/db/tables/table_messages.h"
#include "kit/rx/rx_messages.h"

namespace {

QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  QvDbDatabase* database = impl.database();
  return database != nullptr ? database->appServices() : nullptr;
}

// Prints one finding on info; the caller counts it and makes the fix.
void print(QvDbObject* object, QvAuditInfo* info, QvDbHostAppServices* services, const QvString& value,
           const QvString& validation, QvResultCode fix) {
  info->printObjectError(object, value, validation, qvAuditMessage(services, fix));
}

void count(QvAuditInfo* info, int errors) {
  if (errors == 0) return;
  info->countErrorsFound(errors);
  if (info->shouldFixErrors()) info->countErrorsFixed(errors);
}

// Whether the field content's id opens as a field. An object of a class not built cannot be
// judged and counts as one.
bool opensAsField(QvDbObjectId id) {
  if (id.isNull()) return false;
  QvDbObjectPtr object;
  if (id.openObjectWithResult(object, kQvDbForRead) != eQvOk || !object) return id.stub()->classNotBuilt() != nullptr;
  return QvSmartPtr<QvDbField>::cast(object.get()).get() != nullptr;
}

// The validation text of a content that does not hold up; empty for a sound one (a content
// nothing is stored in yet is sound).
QvString unsoundContent(const QvCellContentRecord& content, QvDbHostAppServices* services) {
  switch (content.kind) {
    case 0:
    case kQvContentValue:
    case kQvContentBlock:
      return QvString();
    case kQvContentField:
      return opensAsField(content.objectId) ? QvString()
                                            : qvAuditMessage(services, eQvFieldDoesNotOpenText,
                                                             qvAuditIdText(content.objectId));
    default:
      return qvAuditMessage(services, eQvUnknownContentKindText, content.kind);
  }
}

int auditContents(QvDbLinkedTableDataImpl& impl, QvDbObject* object, QvAuditInfo* info) {
  QvDbHostAppServices* services = servicesOf(impl);
  int errors = 0;
  for (std::size_t r = 0; r < impl.rows.size(); ++r) {
    std::vector<QvTableCellRecord>& cells = impl.rows[r].cells;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      std::vector<QvCellContentRecord>& contents = cells[c].contents;
      for (std::size_t k = 0, read = 0; k < contents.size(); ++read) {
        const QvString validation = unsoundContent(contents[k], services);
        if (validation.isEmpty()) {
          ++k;
          continue;
        }
        ++errors;
        print(object, info, services,
              qvAuditMessage(services, eQvCellContentText, std::int32_t(r), std::int32_t(c), std::int32_t(read)),
              validation, eQvRemovedText);
        if (info->shouldFixErrors())
          contents.erase(contents.begin() + std::ptrdiff_t(k));
        else
          ++k;
      }
    }
  }
  return errors;
}

// A row with fewer cells than the first row cannot be written as a row of the grid.
int auditRowLengths(QvDbLinkedTableDataImpl& impl, QvDbObject* object, QvAuditInfo* info) {
  QvDbHostAppServices* services = servicesOf(impl);
  const std::size_t width = std::size_t(impl.columnTotal());
  int errors = 0;
  for (std::size_t r = 0; r < impl.rows.size(); ++r) {
    std::vector<QvTableCellRecord>& cells = impl.rows[r].cells;
    if (cells.size() >= width) continue;
    ++errors;
    print(object, info, services,
          qvAuditMessage(services, eQvRowCellCountText, std::int32_t(r), std::int32_t(cells.size())),
          qvAuditMessage(services, eQvRowShortOfCellsText, std::int32_t(width)), eQvPaddedWithCellsText);
    if (info->shouldFixErrors()) cells.resize(width);
  }
  return errors;
}

bool withinGrid(const QvTableCellRange& range, std::int32_t rows, std::int32_t columns) {
  return 0 <= range.topRow && range.topRow <= range.bottomRow && range.bottomRow < rows && 0 <= range.leftColumn &&
         range.leftColumn <= range.rightColumn && range.rightColumn < columns;
}

bool overlap(const QvTableCellRange& a, const QvTableCellRange& b) {
  return a.topRow <= b.bottomRow && b.topRow <= a.bottomRow && a.leftColumn <= b.rightColumn &&
         b.leftColumn <= a.rightColumn;
}

// Ranges are judged in list order against the grid and the sound ranges before them.
int auditMergeRanges(QvDbLinkedTableDataImpl& impl, QvDbObject* object, QvAuditInfo* info) {
  QvDbHostAppServices* services = servicesOf(impl);
  std::vector<QvTableCellRange> sound;
  int errors = 0;
  for (const QvTableCellRange& range : impl.mergeRanges) {
    QvResultCode validation = eQvOk;
    if (!withinGrid(range, impl.rowTotal(), impl.columnTotal()))
      validation = eQvMergedRangeOutsideGridText;
    else if (std::any_of(sound.begin(), sound.end(), [&](const QvTableCellRange& kept) { return overlap(kept, range); }))
      validation = eQvMergedRangeOverlapText;
    if (validation == eQvOk) {
      sound.push_back(range);
      continue;
    }
    ++errors;
    print(object, info, services,
          qvAuditMessage(services, eQvMergedRangeText, range.topRow, range.leftColumn, range.bottomRow,
                         range.rightColumn),
          qvAuditMessage(services, validation), eQvRemovedText);
  }
  if (info->shouldFixErrors()) impl.mergeRanges = sound;
  return errors;
}

}  // namespace

void QvDbLinkedTableDataImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbLinkedDataImpl::audit(object, info);
  count(info, auditRowLengths(*this, object, info) + auditContents(*this, object, info));
}

void QvDbFormattedTableDataImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbLinkedTableDataImpl::audit(object, info);
  count(info, auditMergeRanges(*this, object, info));
}

// A style the table style would place by an id it has not got, or over another's.
void QvDbCellStyleMapImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbObjectImpl::audit(object, info);
  QvDbHostAppServices* services = servicesOf(*this);
  std::vector<QvTableFormat> kept;
  int errors = 0;
  for (const QvTableFormat& style : cellStyles) {
    const bool named = style.id > 0 && !style.name.isEmpty() &&
                       std::none_of(kept.begin(), kept.end(), [&](const QvTableFormat& k) { return k.id == style.id; });
    if (named) {
      kept.push_back(style);
      continue;
    }
    ++errors;
    print(object, info, services, qvAuditMessage(services, eQvCellStyleEntryText, style.id, style.name),
          qvAuditMessage(services, eQvCellStyleWithoutIdentityText), eQvRemovedText);
  }
  if (errors != 0 && info->shouldFixErrors()) qvKeepCellStyleRecords(cellStyles, kept);
  count(info, errors);
}

void QvDbTableImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbDatabase* owner = database();
  if (owner == nullptr) qvRaise(eQvNoDatabase);
  QvDbBlockReferenceImpl::audit(object, info);
  // The reference's audit may have erased the table (a block that is not there).
  if (object->isErasedState()) return;
  QvDbObjectPtr style;
  bool sound = false;
  try {
    sound = tableStyleId.openObjectWithResult(style, kQvDbForRead) == eQvOk &&
            QvDbTableStyleSmartPtr::cast(style.get()).get() != nullptr;
  } catch (const QvError&) {
    sound = false;
  }
  if (sound) return;
  QvDbHostAppServices* services = owner->appServices();
  print(object, info, services, qvAuditMessage(services, eQvTableStyleText, qvAuditIdText(tableStyleId)),
        qvAuditMessage(services, eQvInvalidText), eQvSetToDefaultText);
  if (info->shouldFixErrors()) {
    object->upgradeToWrite();
    assignDefaultTableStyle(owner);
  }
  count(info, 1);
}
