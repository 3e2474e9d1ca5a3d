// Reads arbitrary bytes as one object's whole DWG record (the common part and its extended
// data) through a copy filer posing as the filer kind and version the first byte picks, with
// references read as one byte naming one of a few ids. A read that succeeds is read back as
// result buffers and written again. Only the end of the bytes (46), a damaged length (83), a
// group code of no value kind (67), an application that cannot be named (126), naming one
// without a database (122), a bad seek (5) or an index past an empty array (28) may stop it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/filers/filing_classes.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/xdata/xdata_iterator.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"
#include "kit/db/core/object/core_messages.h"

namespace {

constexpr int kKinds[] = {kQvFileFiler, kQvCopyFiler, kQvUndoFiler, kQvIdFiler,
                          kQvWblockCloneFiler};
constexpr int kKindCount = sizeof kKinds / sizeof kKinds[0];

QvDbObjectId knownIds[4];

class FuzzFiler : public QvDbDwgCopyFiler {
 public:
  FuzzFiler(int kind, int version) : kind_(kind), version_(version) {}
  int filerKind() const override { return kind_; }
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return version_;
  }
  QvDbObjectId readSoftOwner() override { return readKnownId(); }
  QvDbObjectId readHardOwner() override { return readKnownId(); }
  QvDbObjectId readHardPointer() override { return readKnownId(); }
  QvDbObjectId readSoftPointer() override { return readKnownId(); }

 private:
  QvDbObjectId readKnownId() {
    const std::uint8_t index = readUInt8();
    return index < 4 ? knownIds[index] : QvDbObjectId();
  }
  int kind_;
  int version_;
};

class FuzzObject : public QvDbObject {
 public:
  FuzzObject() : QvDbObject(new QvDbObjectImpl) {}
};

bool allowed(QvResultCode code) {
  return code == eQvUnexpectedEof || code == eQvObjectImproperlyRead ||
         code == eQvInvalidGroupCode || code == eQvInvalidRegApp || code == eQvNoDatabase ||
         code == eQvInvalidInput || code == eQvInvalidIndex || code == eQvInvalidResBuf;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static QvSmartPtr<ExSystemServices> services = QvRxObjectImpl<ExSystemServices>::createObject();
  if (!qvRuntimeInitialize(services.get())) std::abort();
  qvRegisterFilingClasses();
  static QvDbStubExtFactory factory;
  for (int i = 0; i < 4; ++i) knownIds[i] = QvDbObjectId(factory.createStub(nullptr, 0x10 + i));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  const int kind = kKinds[data[0] % kKindCount];
  const int version = (data[0] / kKindCount) % 2 == 0 ? kQvDwgVersionR2000 : kQvDwgVersionNewest;
  QvStaticRxObject<FuzzFiler> filer(kind, version);
  filer.writeBytes(data + 1, std::uint32_t(size - 1));
  filer.seek(0, 0);
  const QvDbObjectPtr object = QvDbObjectPtr::adopt(new FuzzObject);
  try {
    object->readDwgRecord(&filer);
    static_cast<void>(object->xData());
    QvStaticRxObject<FuzzFiler> copy(kQvCopyFiler, version);
    object->writeDwgRecord(&copy);
  } catch (const QvError& error) {
    if (!allowed(error.code())) std::abort();
  }
  return 0;
}
