// The dimension style record's audit and the jog height factor its extended data may carry.
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/core/object/core_messages.h"

namespace {

constexpr double kDefaultJogHeight = 5.0;
constexpr int kJogHeightNumber = 388;

}  // namespace

// The base audit and auditAll run first, so a DIMLFAC still zero after them is caught here. The
// error is counted and printed even with fixing off; only with it on does the factor become 1.0.
void QvDbDimStyleTableRecordImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbSymbolTableRecordImpl::audit(object, info);
  auditAll(info, database(), object);
  if (dimlfac != 0.0) return;
  QvDbHostAppServices* services = database() != nullptr ? database()->appServices() : nullptr;
  info->countErrorsFound(1);
  info->printObjectError(object, qvAuditMessage(services, eQvNameText, QvString(u"Dimlfac")),
                         qvAuditMessage(services, eQvNotPositiveText), qvAuditMessage(services, eQvSetToRealText, 1.0));
  if (!info->shouldFixErrors()) return;
  info->countErrorsFixed(1);
  dimlfac = 1.0;
}

// Skips the head item, the application name, then steps by pairs of number and value, so a value
// equal to code is not taken for a number. Head, 388, 2.5 with code 388 gives the 2.5 item; a last
// number without a value is passed over.
QvResBufPtr qvFindXDataValue(const QvResBuf* chain, int code) {
  if (chain == nullptr) return QvResBufPtr();
  for (QvResBufPtr item = chain->next(); item && item->next(); item = item->next()->next()) {
    if (item->getInt16() == code) return item->next();
  }
  return QvResBufPtr();
}

double qvDimStyleJogHeightFactor(const QvDbDimStyleTableRecord* record) {
  const QvResBufPtr chain = record->xData(QvString(u"ACAD_DSTYLE_DIMJAG"));
  const QvResBufPtr value = qvFindXDataValue(chain.get(), kJogHeightNumber);
  return value ? value->getDouble() : kDefaultJogHeight;
}

double QvDbDimStyleTableRecord::jogHeightFactor() const { return qvDimStyleJogHeightFactor(this); }
