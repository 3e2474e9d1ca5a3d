// A multileader's look at one annotation scale: a whole multileader context record kept as a
// database object, so an annotative multileader holds one per scale in its context data.
#pragma once

#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/annotation/mleader_context.h"
#include "kit/db/core/object/annotative_protocol.h"

class QvDbMLeaderObjectContextDataImpl : public QvDbAnnotScaleObjectContextDataImpl,
                                         public QvDbMLeaderAnnotContextImpl {};

class QvDbMLeaderObjectContextData : public QvDbAnnotScaleObjectContextData {
  QV_RX_DECLARE_MEMBERS(QvDbMLeaderObjectContextData)

  explicit QvDbMLeaderObjectContextData(QvDbMLeaderObjectContextDataImpl* impl)
      : QvDbAnnotScaleObjectContextData(impl) {}
  static QvRxObject* constructInstance();
  QvDbMLeaderObjectContextDataImpl* mleaderDataImpl() const {
    return static_cast<QvDbMLeaderObjectContextDataImpl*>(impl());
  }
  // The record (whatever the open state): what the multileader lays out and draws from.
  QvDbMLeaderAnnotContextImpl& record() const { return *mleaderDataImpl(); }

  // From its own class the whole object; from a multileader (exactly) its default context
  // record, content copied; anything else changes nothing. The scale id stays.
  void assignFrom(const QvRxObject* other) override;

 protected:
  // The record's DWG body after the scale id.
  void readClassDwg(QvDbDwgFiler* filer) override;
  void writeClassDwg(QvDbDwgFiler* filer) const override;
  // The record's groups after the scale id: up to 2007 files opened by "CONTEXT_DATA{" as
  // inside a multileader (read: that or the record's first value, else 5), from 2010 without
  // it; the closing "}" in every version.
  void readClassDxf(QvDbDxfFiler* filer) override;
  void writeClassDxf(QvDbDxfFiler* filer) const override;
};
using QvDbMLeaderObjectContextDataPtr = QvSmartPtr<QvDbMLeaderObjectContextData>;

// Whether a multileader is annotative: its own flag, set and cleared through
// `QvDbMLeader::assignEnableAnnotationScale` (no extended data record).
class QvDbAnnotativeMLeaderPEImpl : public QvDbAnnotativeObjectPE {
 public:
  bool isAnnotative(const QvDbObject* object) const override;
  QvResultCode setAnnotative(QvDbObject* object, bool annotative) const override;
  // 3, the flag false.
  QvResultCode queryStateFlag(const QvDbObject* object, bool& flag) const override;
  // As every annotative kind's (annotative_decomposition.h).
  bool decomposeForSave(QvDbObject* object, int fileKind, int version) const override;
  void restoreAfterLoad(QvDbObject* object) const override;

  static QvDbAnnotativeMLeaderPEImpl& instance();
};
