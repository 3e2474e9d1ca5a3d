// The common part of every object's DXF record: the handle, the "{ACAD_REACTORS" and
// "{ACAD_XDICTIONARY" groups and the owner, and the whole record with its extended data.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/dxf_structure.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/filers/text_too_long_words.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/ids/stub.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/format_arg.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/progress_meter.h"
#include "kit/rx/raise.h"
#include "kit/db/core/object/core_messages.h"

namespace {

const QvString kReactorsGroup = u"{ACAD_REACTORS";
const QvString kXDictionaryGroup = u"{ACAD_XDICTIONARY";
const QvString kGroupEnd = u"}";

bool isDimStyleRecord(const QvDbObject* object) {
  return qvIsKindOf(object, qvRegisteredClassNamed({u"AcDbDimStyleTableRecord",
                                                     u"QvDbDimStyleTableRecord"}));
}

// Whether bytes read byte for unit are text.
bool bytesAre(std::string_view bytes, const QvString& text) {
  const char16_t* const units = text.c_str();
  const auto sameUnit = [](char byte, char16_t unit) { return char16_t(std::uint8_t(byte)) == unit; };
  return bytes.size() == std::size_t(text.length()) && std::equal(bytes.begin(), bytes.end(), units, sameUnit);
}

// The "{..." groups an object's common part reads.
enum class ControlGroup { kReactors, kExtensionDictionary, kOther };

// The group the current item's text opens: from its bytes when the filer gives them (no
// string made), else from its text, read once.
ControlGroup controlGroupOf(QvDbDxfFiler* filer) {
  if (const std::optional<std::string_view> bytes = filer->plainTextBytes()) {
    if (bytesAre(*bytes, kReactorsGroup)) return ControlGroup::kReactors;
    return bytesAre(*bytes, kXDictionaryGroup) ? ControlGroup::kExtensionDictionary : ControlGroup::kOther;
  }
  const QvString text = filer->readStringValue();
  if (text == kReactorsGroup) return ControlGroup::kReactors;
  return text == kXDictionaryGroup ? ControlGroup::kExtensionDictionary : ControlGroup::kOther;
}

// The first unit of the current item's text (0 for an empty text), from its bytes when the
// filer gives them.
char16_t firstUnitOfValue(QvDbDxfFiler* filer) {
  if (const std::optional<std::string_view> bytes = filer->plainTextBytes())
    return bytes->empty() ? u'\0' : char16_t(std::uint8_t(bytes->front()));
  const QvString text = filer->readStringValue();
  return text.isEmpty() ? u'\0' : text.charAt(0);
}

// Reads the groups of a "{..." group up to its matching "}", handing each other group to
// take. The record's end (or the end of the items) ends it too, with code 83: the next
// record is never read.
template <class Take>
void readControlGroup(QvDbDxfFiler* filer, Take take) {
  int depth = 1;
  while (depth > 0) {
    if (filer->atSubclassDataEnd()) qvRaise(eQvObjectImproperlyRead);
    const int code = filer->nextGroupCode();
    if (code != kQvDxfControl) {
      take(code);
      continue;
    }
    const char16_t first = firstUnitOfValue(filer);
    if (first == u'{') ++depth;
    if (first == u'}') --depth;
  }
}

}  // namespace

QvResultCode QvDbObject::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (impl_->id_.isNull()) return eQvOk;
  filer->writeHandle(isDimStyleRecord(this) ? kQvDxfDimStyleHandle : kQvDxfHandle,
                     impl_->id_.handle());
  const QvArray<QvDbObjectId>& reactors = impl_->persistentReactors_;
  if (!reactors.isEmpty()) {
    const bool file = filer->filerKind() == kQvFileFiler;
    filer->writeString(kQvDxfControl, kReactorsGroup);
    for (const QvDbObjectId& id : reactors)
      if (!file || !id.isErased()) filer->writeObjectId(kQvDxfOwner, id);
    filer->writeString(kQvDxfControl, kGroupEnd);
  }
  const QvDbObjectId dictionary = extensionDictionary();
  if (!dictionary.isNull()) {
    filer->writeString(kQvDxfControl, kXDictionaryGroup);
    filer->writeObjectId(kQvDxfExtensionDictionary, dictionary);
    filer->writeString(kQvDxfControl, kGroupEnd);
  }
  filer->writeObjectId(kQvDxfOwner, impl_->ownerIdOfStub());
  return eQvOk;
}

QvResultCode QvDbObject::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess(true, true);
  QvArray<QvDbObjectId>& reactors = impl_->persistentReactors_;
  reactors.resize(0);
  const bool file = filer->filerKind() == kQvFileFiler;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == kQvDxfRecordStart || code == kQvDxfHandle || code == kQvDxfDimStyleHandle) continue;
    if (code == kQvDxfOwner) {
      setOwnerIdIfResident(filer->readObjectId());
    } else if (code == kQvDxfControl) {
      const ControlGroup group = controlGroupOf(filer);
      if (group == ControlGroup::kReactors) {
        readControlGroup(filer, [&](int inner) {
          if (inner != kQvDxfOwner) return;
          const QvDbObjectId id = filer->readObjectId();
          if (!id.isNull() || !file) reactors.append(id);
        });
      } else if (group == ControlGroup::kExtensionDictionary) {
        readControlGroup(filer, [&](int inner) {
          if (inner == kQvDxfExtensionDictionary) impl_->extensionDictionary_ = filer->readObjectId();
        });
      }
    } else {
      impl_->readUnknownDxfGroup(this, filer, code);
    }
  }
  return eQvOk;
}

void QvDbObject::setOwnerIdIfResident(QvDbObjectId owner) {
  if (impl_->stub() != nullptr) setOwnerId(owner);
}

QvResultCode QvDbObject::readDxf(QvDbDxfFiler* filer) {
  requireWriteAccess(true, true);
  const bool xdataFirst = filer->filerKind() == 3;
  if (xdataFirst) impl_->readDxfXData(this, filer, true);
  const QvResultCode result = filer->dwgVersion() <= kQvDwgVersionR12 ? readDxfR12Fields(filer)
                                                                      : readDxfFields(filer);
  if (result != eQvOk) return result;
  impl_->readDxfXData(this, filer, !xdataFirst);
  return eQvOk;
}

QvResultCode QvDbObject::writeDxf(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (filer->filerKind() == kQvFileFiler && !markWrittenToFile()) return eQvOk;
  QvDbFilerController* controller = filer->controller();
  if (controller != nullptr)
    if (QvDbHostAppProgressMeter* meter = controller->progressMeter()) meter->stepMeter();
  impl_->prepareForFiler(filer);
  // A proxy whose stored items go out unchanged is written under the class it stands for.
  filer->writeString(kQvDxfRecordStart, classToSaveAs(runtimeClass())->dxfRecordName());
  const int version = filer->dwgVersion();
  const QvResultCode result =
      version <= kQvDwgVersionR12 ? writeDxfR12Fields(filer) : writeDxfFields(filer);
  if (result != eQvOk) return result;
  if (impl_->keepsXDataFor(version)) {
    filer->beginValueHook();
    impl_->writeDxfXData(const_cast<QvDbObject*>(this), filer);
  }
  // The texts the filer cut to fit its lines are told as this object's (an attribute's as its
  // own, not its reference's).
  qvWarnOfDxfCutTexts(*filer, impl_->database_ != nullptr ? impl_->database_->appServices() : nullptr, this);
  return eQvOk;
}

// A file gets each object once: one still open with changes is refused (91), one written
// already in this save is reported (814) and left out (false).
bool QvDbObject::markWrittenToFile() const {
  if (impl_->hasState(kQvOpenChanged)) qvRaise(eQvWasOpenForWrite);
  QvDbStub* stub = impl_->stub();
  if (stub == nullptr) return true;
  if (!stub->hasFlags(kQvStubVisited)) {
    stub->setFlags(kQvStubVisited);
    return true;
  }
  QvDbHostAppServices* services =
      impl_->database_ != nullptr ? impl_->database_->appServices() : nullptr;
  if (services != nullptr) {
    const QvString handle = qvHandleHexText(impl_->id_.handle());
    const QvFormatArg args[] = {QvFormatArg(handle)};
    services->warnText(services->formatMessageArgs(eQvDuplicateOwnershipText, QvFormatArgs(args)));
  }
  return false;
}
