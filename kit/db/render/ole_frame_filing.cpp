// The OLE2 frame's DWG and DXF records: the OLE version, from R2000 a value kept as read and
// flag 73, and the OLE data record counted in bytes (DWG) or cut into groups 310 (DXF).
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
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

// The DXF groups, filed by the hand code below: the OLE version, the item's user type, the
// corners, its type, the space, from R2000 flag 73, then the record's size, its chunks (the
// OLE streams' binary groups) and the trailer.
QV_FIELD_ROWS_BEGIN(QvDbOle2FrameImpl)
    {.member = "oleVersion", .dxf = 70},
    {.member = "userTypeText", .dxf = 3},
    {.member = "upperLeft", .dxf = 10},
    {.member = "lowerRight", .dxf = 11},
    {.member = "storedType", .dxf = 71},
    {.member = "paperSpace", .dxf = 72},
    {.member = "flag73", .dxf = 73},
    {.member = "recordSize", .dxf = 90},
    {.member = "recordChunks", .dxf = 310},
    {.member = "trailer", .dxf = 1},
QV_FIELD_ROWS_END(kOle2FrameFields)

int groupOf(const char* member) { return qvRowGroupOf(kOle2FrameFields, member); }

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

using FrameContext = QvFieldContext<QvDbOle2FrameImpl>;

// What every reader does with an error of the OLE data record: an audit's reading throws it,
// any other warns with its text and erases the frame.
QvResultCode dropUnreadable(QvDbObject* frame, QvDbFiler* filer, const QvError& error) {
  if (filer->auditRecord() != nullptr) throw error;
  QvDbDatabase* owner = filer->database() != nullptr ? filer->database() : frame->database();
  if (owner != nullptr && owner->appServices() != nullptr) owner->appServices()->warnText(error.description());
  frame->erase(true);
  return eQvExtendedError;
}

// Raises the drawing's OLE counter to the item's number after a file read.
void noteItemRead(const QvDbOle2FrameImpl& impl, QvDbFiler* filer) {
  if (filer->filerKind() == kQvFileFiler) qvRaiseOleCounterForItem(filer, impl.handler.get());
}

QvResultCode writeDwgItems(FrameContext& context, QvDbDwgFiler* filer) {
  const QvDbOle2FrameImpl& impl = context.impl;
  filer->writeInt32(impl.oleVersion);
  if (hasR2000Fields(filer)) filer->writeInt32(impl.r2000Value);
  const std::vector<std::uint8_t> bytes = recordBytes(impl);
  filer->writeInt32(std::int32_t(bytes.size()));
  filer->writeBytes(bytes.data(), std::uint32_t(bytes.size()));
  if (hasR2000Fields(filer)) filer->writeUInt8(impl.flag73);
  return eQvOk;
}

QvResultCode readDwgItems(FrameContext& context, QvDbDwgFiler* filer) {
  QvDbOle2FrameImpl& impl = context.impl;
  impl.oleVersion = filer->readInt32();
  impl.r2000Value = hasR2000Fields(filer) ? filer->readInt32() : 0;
  const std::int32_t size = filer->readInt32();
  try {
    // Never more than the record holds.
    if (size < 0 || std::uint64_t(size) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
    DWG_OLE_In_Stream in(filer, std::uint32_t(size), context.recordId());
    impl.loadItem(&in);
    skipRest(in);
  } catch (const QvError& error) {
    return dropUnreadable(context.record, filer, error);
  }
  impl.flag73 = hasR2000Fields(filer) ? filer->readUInt8() : 1;
  noteItemRead(impl, filer);
  return eQvOk;
}

QvResultCode readDxfGroups(FrameContext& context, QvDbDxfFiler* filer) {
  QvDbOle2FrameImpl& impl = context.impl;
  impl.flag73 = 1;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == groupOf("oleVersion")) {
      impl.oleVersion = filer->readInt16();
    } else if (code == groupOf("userTypeText")) {
      filer->readString(impl.userTypeText);
    } else if (code == groupOf("storedType")) {
      impl.storedType = std::uint8_t(filer->readInt16());
    } else if (code == groupOf("flag73")) {
      impl.flag73 = std::uint8_t(filer->readInt16());
    } else if (code == groupOf("recordSize")) {
      const std::int32_t size = filer->readInt32();
      if (size < 1) continue;
      try {
        DXF_OLE_In_Stream in(filer, std::uint32_t(size), context.recordId());
        impl.loadItem(&in);
      } catch (const QvError& error) {
        return dropUnreadable(context.record, filer, error);
      }
    } else {
      qvSkipDxfGroup(filer);
    }
  }
  noteItemRead(impl, filer);
  return eQvOk;
}

QvResultCode writeDxfGroups(FrameContext& context, QvDbDxfFiler* filer) {
  const QvDbOle2FrameImpl& impl = context.impl;
  const auto* frame = static_cast<const QvDbOle2Frame*>(context.record);
  std::int32_t type = 0;
  QvString text;
  try {
    type = frame->itemType();
    text = frame->userTypeText();
  } catch (const QvError&) {
    // An item that cannot answer is written without type and text.
    type = 0;
    text = QvString();
  }
  filer->writeInt16(groupOf("oleVersion"), std::int16_t(impl.oleVersion));
  filer->writeStringOpt(groupOf("userTypeText"), text);
  filer->writePoint3d(groupOf("upperLeft"), impl.corners[QvDbOle2FrameImpl::kUpperLeft]);
  filer->writePoint3d(groupOf("lowerRight"), impl.corners[QvDbOle2FrameImpl::kLowerRight]);
  filer->writeInt16Opt(groupOf("storedType"), type, 0);
  filer->writeInt16(groupOf("paperSpace"), impl.isInModelSpace() ? 0 : 1);
  if (hasR2000Fields(filer)) filer->writeInt16(groupOf("flag73"), impl.flag73);
  const std::vector<std::uint8_t> bytes = recordBytes(impl);
  filer->writeInt32(groupOf("recordSize"), std::int32_t(bytes.size()));
  DXF_OLE_Out_Stream out(filer);
  if (!bytes.empty()) out.putBytes(bytes.data(), std::uint32_t(bytes.size()));
  out.finish();
  filer->writeString(groupOf("trailer"), QvString(kTrailerText));
  return eQvOk;
}

const QvRowFiling<QvDbOle2FrameImpl> kFrameFiling{.rows = kOle2FrameFields,
                                                  .marker = kSubclassMarker,
                                                  .writeDwgItems = writeDwgItems,
                                                  .readDwgItems = readDwgItems,
                                                  .writeDxfGroups = writeDxfGroups,
                                                  .readDxfGroupsBy = readDxfGroups};

}  // namespace

int qvOle2FrameGroupOf(const char* member) { return groupOf(member); }

QV_ROW_FILING(QvDbOle2Frame, QvDbEntity, ole2FrameImpl, kFrameFiling)
