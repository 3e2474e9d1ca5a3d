// The OLE2 frame's DWG and DXF records: the OLE version, from R2000 a value kept as read and
// flag 73, and the OLE data record counted in bytes (DWG) or cut into groups 310 (DXF).
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/render/ole_counter.h"
#include "kit/db/render/ole_frame.h"
#include "kit/db/render/ole_streams.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/raise.h"

namespace {

constexpr char16_t kSubclassMarker[] = u"AcDbOle2Frame";
constexpr char16_t kTrailerText[] = u"OLE";
constexpr std::uint32_t kRecordPageBytes = 2048;

constexpr int kVersionGroup = 70;
constexpr int kUserTypeGroup = 3;
constexpr int kUpperLeftGroup = 10;
constexpr int kLowerRightGroup = 11;
constexpr int kTypeGroup = 71;
constexpr int kPaperSpaceGroup = 72;
constexpr int kFlagGroup = 73;
constexpr int kSizeGroup = 90;
constexpr int kTrailerGroup = 1;

// The fields after the OLE version exist from the compact R2000 encodings on.
bool hasR2000Fields(const QvDbFiler* filer) { return filer->dwgVersion() >= kQvDwgVersionCompact; }

// The OLE data record as the frame writes it.
std::vector<std::uint8_t> recordBytes(const QvDbOle2FrameImpl& impl) {
  QvMemoryStreamPtr stream = QvMemoryStream::newStream(kRecordPageBytes);
  impl.saveItem(stream.get());
  std::vector<std::uint8_t> bytes(std::size_t(stream->position()));
  stream->rewind();
  if (!bytes.empty()) stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

// Passes over what the item left of the bytes the record announced.
void skipRest(QvStreamBuf& stream) {
  std::uint8_t sink[256];
  for (std::uint64_t left; (left = stream.length() - stream.position()) > 0;)
    stream.getBytes(sink, std::uint32_t(std::min<std::uint64_t>(left, sizeof sink)));
}

}  // namespace

QvResultCode QvDbOle2Frame::dropUnreadable(QvDbFiler* filer, const QvError& error) {
  if (filer->auditRecord() != nullptr) throw error;
  QvDbDatabase* owner = filer->database() != nullptr ? filer->database() : database();
  if (owner != nullptr && owner->appServices() != nullptr) owner->appServices()->warnText(error.description());
  erase(true);
  return eQvExtendedError;
}

void QvDbOle2Frame::noteItemRead(QvDbFiler* filer) {
  if (filer->filerKind() == kQvFileFiler) qvRaiseOleCounterForItem(filer, ole2FrameImpl()->handler.get());
}

QvResultCode QvDbOle2Frame::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  QvDbOle2FrameImpl& impl = *ole2FrameImpl();
  impl.oleVersion = filer->readInt32();
  impl.r2000Value = hasR2000Fields(filer) ? filer->readInt32() : 0;
  const std::int32_t size = filer->readInt32();
  try {
    // Never more than the record holds.
    if (size < 0 || std::uint64_t(size) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
    DWG_OLE_In_Stream in(filer, std::uint32_t(size), objectId());
    impl.loadItem(&in);
    skipRest(in);
  } catch (const QvError& error) {
    return dropUnreadable(filer, error);
  }
  impl.flag73 = hasR2000Fields(filer) ? filer->readUInt8() : 1;
  noteItemRead(filer);
  return eQvOk;
}

QvResultCode QvDbOle2Frame::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  const QvDbOle2FrameImpl& impl = *ole2FrameImpl();
  filer->writeInt32(impl.oleVersion);
  if (hasR2000Fields(filer)) filer->writeInt32(impl.r2000Value);
  const std::vector<std::uint8_t> bytes = recordBytes(impl);
  filer->writeInt32(std::int32_t(bytes.size()));
  filer->writeBytes(bytes.data(), std::uint32_t(bytes.size()));
  if (hasR2000Fields(filer)) filer->writeUInt8(impl.flag73);
  return eQvOk;
}

QvResultCode QvDbOle2Frame::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(QvString(kSubclassMarker))) return eQvOk;
  QvDbOle2FrameImpl& impl = *ole2FrameImpl();
  impl.flag73 = 1;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == kVersionGroup) {
      impl.oleVersion = filer->readInt16();
    } else if (code == kUserTypeGroup) {
      filer->readString(impl.userTypeText);
    } else if (code == kTypeGroup) {
      impl.storedType = std::uint8_t(filer->readInt16());
    } else if (code == kFlagGroup) {
      impl.flag73 = std::uint8_t(filer->readInt16());
    } else if (code == kSizeGroup) {
      const std::int32_t size = filer->readInt32();
      if (size < 1) continue;
      try {
        DXF_OLE_In_Stream in(filer, std::uint32_t(size), objectId());
        impl.loadItem(&in);
      } catch (const QvError& error) {
        return dropUnreadable(filer, error);
      }
    } else {
      qvSkipDxfGroup(filer);
    }
  }
  noteItemRead(filer);
  return eQvOk;
}

QvResultCode QvDbOle2Frame::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  const QvDbOle2FrameImpl& impl = *ole2FrameImpl();
  std::int32_t type = 0;
  QvString text;
  try {
    type = itemType();
    text = userTypeText();
  } catch (const QvError&) {
    // An item that cannot answer is written without type and text.
    type = 0;
    text = QvString();
  }
  filer->writeSubclassMarker(QvString(kSubclassMarker));
  filer->writeInt16(kVersionGroup, std::int16_t(impl.oleVersion));
  filer->writeStringOpt(kUserTypeGroup, text);
  filer->writePoint3d(kUpperLeftGroup, impl.corners[QvDbOle2FrameImpl::kUpperLeft]);
  filer->writePoint3d(kLowerRightGroup, impl.corners[QvDbOle2FrameImpl::kLowerRight]);
  filer->writeInt16Opt(kTypeGroup, type, 0);
  filer->writeInt16(kPaperSpaceGroup, impl.isInModelSpace() ? 0 : 1);
  if (hasR2000Fields(filer)) filer->writeInt16(kFlagGroup, impl.flag73);
  const std::vector<std::uint8_t> bytes = recordBytes(impl);
  filer->writeInt32(kSizeGroup, std::int32_t(bytes.size()));
  DXF_OLE_Out_Stream out(filer);
  if (!bytes.empty()) out.putBytes(bytes.data(), std::uint32_t(bytes.size()));
  out.finish();
  filer->writeString(kTrailerGroup, QvString(kTrailerText));
  return eQvOk;
}
