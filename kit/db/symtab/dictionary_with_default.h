// A dictionary that also names one of the drawing's objects as its default entry (the plot
// style names keep "Normal" so), and the object without data of its own that stands as the
// value of entries that must exist but carry nothing.
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_impl.h"

class QvDbDictionaryWithDefaultImpl : public QvDbDictionaryImpl {
 public:
  // Never saved below its class's drawing version.
  QvDbDictionaryWithDefaultImpl() { setState(kQvOpenKeepsClassVersion); }

  // Saved as its class's version at the least, so the names keep their case in R13 and R14
  // files as that version's layout has them.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;

  QvDbObjectId defaultId;
};

class QvDbDictionaryWithDefault : public QvDbDictionary {
  QV_RX_DECLARE_MEMBERS(QvDbDictionaryWithDefault)

  explicit QvDbDictionaryWithDefault(QvDbDictionaryWithDefaultImpl* impl) : QvDbDictionary(impl) {}
  static QvRxObject* constructInstance();

  // No access checks: the default entry is a plain id.
  QvDbObjectId defaultId() const { return defaultImpl()->defaultId; }
  void assignDefaultId(QvDbObjectId id) { defaultImpl()->defaultId = id; }

  QV_ROW_FILING_OVERRIDES;

 private:
  QvDbDictionaryWithDefaultImpl* defaultImpl() const {
    return static_cast<QvDbDictionaryWithDefaultImpl*>(impl());
  }
};
using QvDbDictionaryWithDefaultPtr = QvSmartPtr<QvDbDictionaryWithDefault>;

class QvDbPlaceHolder : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbPlaceHolder)

  explicit QvDbPlaceHolder(QvDbObjectImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();

  // Files of R14 and before carry the subclass marker; later ones only the object part.
  QV_ROW_FILING_OVERRIDES;
};
using QvDbPlaceHolderPtr = QvSmartPtr<QvDbPlaceHolder>;

// The default entry of the plot style name dictionary dictionaryId: null when it is no
// dictionary with default (or does not open).
QvDbObjectId qvPlotStyleDefaultId(QvDbObjectId dictionaryId);
