// Reads arbitrary bytes as a layer record's DWG form. Byte 0 picks the filer kind and the
// version; the rest is a copy filer's bytes whose references are handles of a small database.
// A read that succeeds must leave a lineweight of the index table, and the layer must write
// and read back the same lineweight, off state and colour (its word and names; an invalid
// colour method is the audit's to repair). Only the end of the bytes (46) may stop the read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/db/core/header/lineweight_index.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/fuzz/handle_filer.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/tests/symtab_classes.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/stream_buf.h"
#include "kit/rx/system_services.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static QvSmartPtr<ExSystemServices> services = QvRxObjectImpl<ExSystemServices>::createObject();
  if (!qvRuntimeInitialize(services.get())) std::abort();
  symtabRegisterClasses();
  QvDbLayerTableRecord::registerClass();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  QvDbDatabasePtr database =
      QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
  static const int kKinds[] = {kQvFileFiler, kQvCopyFiler, kQvUndoFiler, kQvFileFiler};
  static const int kVersions[] = {kQvDwgVersionR14, kQvDwgVersionR2000, kQvDwgVersionR2004, kQvDwgVersionR2010};
  const int kind = kKinds[data[0] & 3];
  const int version = kVersions[(data[0] >> 2) & 3];
  QvStaticRxObject<FuzzHandleFiler> filer(database.get(), kind, version);
  filer.writeBytes(data + 1, std::uint32_t(size - 1));
  filer.seek(0, kQvSeekFromStart);
  QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
  database->addObject(layer.get());
  try {
    layer->readDwgFields(&filer);
  } catch (const QvError& error) {
    require(error.code() == eQvUnexpectedEof || error.code() == eQvObjectImproperlyRead);
    return 0;
  }
  const QvDbLayerTableRecordImpl& impl = *layer->layerImpl();
  require(impl.lineWeight == -3 || qvLineWeightToIndexTable(impl.lineWeight) >= 0);
  QvStaticRxObject<QvDbDwgCopyFiler> copy;
  layer->writeDwgFields(&copy);
  copy.seek(0, kQvSeekFromStart);
  QvDbLayerTableRecordPtr again = QvDbLayerTableRecord::newInstance();
  database->addObject(again.get());
  require(again->readDwgFields(&copy) == eQvOk);
  require(again->lineWeight() == layer->lineWeight() && again->isOff() == layer->isOff() &&
          again->color() == layer->color());
  return 0;
}
