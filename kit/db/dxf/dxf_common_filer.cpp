#include "kit/db/dxf/dxf_common_filer.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/rx/code_page.h"

std::uint32_t QvDbCommonDxfFiler::textCodePage() const {
  if (dwgVersion() > kQvDwgVersionR2004) return 0;
  QvDbDatabase* owner = database();
  const std::int32_t page = owner != nullptr ? owner->databaseImpl()->header.dwgcodepage : 0;
  return page <= 0 ? kQvCodePageAnsi1252 : std::uint32_t(page);
}

QvString QvDbCommonDxfFiler::textOfBytes(const char* bytes, std::size_t count) const {
  if (count == 0) return QvString();
  const std::uint32_t page = textCodePage();
  if (page != 0) return QvString(bytes, int(count), page);
  QvArray<char16_t> units;
  qvUtf8ToWide(bytes, int(count), units);
  return QvString(units.begin(), units.length() > 0 ? units.length() - 1 : 0);
}

std::string QvDbCommonDxfFiler::bytesOfText(const QvString& value) const {
  if (value.isEmpty()) return std::string();
  const std::uint32_t page = textCodePage();
  if (page != 0) return qvWideToMultiByteText(page, value.c_str(), value.length());
  QvArray<char> bytes;
  qvWideToUtf8(value.c_str(), value.length(), bytes);
  return bytes.length() > 0 ? std::string(bytes.begin(), std::size_t(bytes.length() - 1)) : std::string();
}

QvDbObjectId QvDbCommonDxfFiler::idOfHandle(QvDbHandle handle, int code) const {
  QvDbDatabase* owner = database();
  if (handle == kQvDbNullHandle || owner == nullptr) return QvDbObjectId();
  const QvDbObjectId id = owner->idFromHandle(handle, true);
  const QvDxfValueKind kind = qvDxfValueKind(code);
  if ((kind == kQvDxfSoftOwner || kind == kQvDxfHardOwner) && controller_ != nullptr) {
    const QvDbObjectId reader = controller_->currentRecordId();
    if (!reader.isNull() && id.stub() != nullptr) id.stub()->setOwnerId(reader);
  }
  return id;
}

void QvDbCommonDxfFiler::noteWrittenId(int code, QvDbObjectId id) const {
  if (controller_ == nullptr || id.isNull() || id.isErased()) return;
  const QvDxfValueKind kind = qvDxfValueKind(code);
  if (kind == kQvDxfSoftOwner) controller_->typedIds().push_back({id, kQvSoftOwnerRef});
  if (kind == kQvDxfHardOwner) controller_->typedIds().push_back({id, kQvHardOwnerRef});
}
