// The section manager: the list of the drawing's section entities, so that they are found
// without walking every block. A flag says the list must be rebuilt from the blocks, which
// the DWG file writer does before writing it.
#pragma once

#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"

class QvDbSectionManagerImpl : public QvDbObjectImpl {
 public:
  // With the flag set: the flag is cleared and every live section entity of every live block
  // is appended to the list (which is not emptied first). Without the section entity's class
  // nothing is done: its entities are proxies, so the flag stays for the next program.
  void collectSections(const QvDbDatabase& database);

  bool requiresFullUpdate = true;
  std::vector<QvDbObjectId> sectionIds;
};

class QvDbSectionManager : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbSectionManager)

  explicit QvDbSectionManager(QvDbSectionManagerImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbSectionManagerImpl* sectionManagerImpl() const { return static_cast<QvDbSectionManagerImpl*>(impl()); }

  // DWG: the flag, then the list (a file gets the live ids and their count, after collecting
  // the sections; every other filer the whole list); a file's count larger than the
  // references it holds keeps those it holds. DXF: 100 "AcDbSectionManager", 70 the flag, 90
  // the count, 330 each id; not collected first.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbSectionManagerPtr = QvSmartPtr<QvDbSectionManager>;
