// A drawing's stored macro project: one block of bytes the kit keeps unchanged through every
// read and write. DWG files of 2004 and later keep the bytes in a section of their own and the
// object record only their count.
#pragma once

#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/rx/shared_array.h"

class QvDbVbaProjectImpl : public QvDbObjectImpl {
 public:
  QvArray<std::uint8_t> data;
};

class QvDbVbaProject : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbVbaProject)

  explicit QvDbVbaProject(QvDbVbaProjectImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbVbaProjectImpl* projectImpl() const { return static_cast<QvDbVbaProjectImpl*>(impl()); }

  // The bytes, sharing the object's buffer.
  void projectData(QvArray<std::uint8_t>& out) const;
  void setProjectData(const QvArray<std::uint8_t>& data);

  // DXF: nothing at all up to R14, not even the common part.
  QV_ROW_FILING_OVERRIDES;
};
using QvDbVbaProjectPtr = QvSmartPtr<QvDbVbaProject>;

class QvDbDatabase;

// The bytes of database's macro project (the project entry of its "ACAD_VBA" dictionary) into
// bytes; false, bytes emptied, when it holds none or the project holds no byte.
bool qvDbMacroProjectBytes(QvDbDatabase* database, QvArray<std::uint8_t>& bytes);
