#include "kit/db/symtab/shared_services.h"

#include "kit/db/core/res_buf.h"
#include "kit/rx/raise.h"

namespace {

constexpr int kAppNameCode = 1001;

}  // namespace

void qvSetAppXData(QvDbObject* object, QvResBuf* items) {
  const QvString app(u"ACAD");
  QvResBufPtr chain = object->xData(app);
  if (chain.isNull()) {
    chain = QvResBuf::create(kAppNameCode);
    chain->setString(app);
  }
  QvResBuf::lastOfChain(chain.get())->setNext(items);
  object->setXData(chain.get());
}

QvDbObjectPtr qvNewStandardMlineStyle(QvDbObjectId) {
  QV_NOT_BUILT("the standard multiline style (its class comes with the multiline styles)");
}
