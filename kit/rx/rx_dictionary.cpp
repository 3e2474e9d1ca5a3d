#include "kit/rx/rx_dictionary.h"

#include "kit/rx/dictionary_impl.h"
#include "kit/rx/rx_class.h"

namespace {

QvRxObject* createUnlockedDictionary() {
  return new QvRxObjectImpl<QvRxDictionaryImpl<QvKeyLess, QvMutexDummy>>();
}

}  // namespace

QV_RX_DEFINE_MEMBERS(QvRxIterator, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvRxDictionaryIterator, QvRxIterator, nullptr)
QV_RX_DEFINE_MEMBERS(QvRxDictionary, QvRxObject, createUnlockedDictionary)

QvRxDictionaryPtr qvNewDictionary() { return QvRxDictionary::newInstance(); }

QvRxDictionaryPtr qvNewUnlockedDictionary() {
  return QvRxDictionaryPtr::adopt(static_cast<QvRxDictionary*>(createUnlockedDictionary()));
}

QvRxDictionaryPtr qvNewLockedDictionary() {
  return QvRxObjectImpl<QvRxDictionaryImpl<QvKeyLessNoCase, QvMutex>,
                        QvRxDictionary>::createObject();
}

QvRxDictionaryPtr qvNewCaseInsensitiveDictionary() {
  return QvRxObjectImpl<QvRxDictionaryImpl<QvKeyLessNoCase, QvMutexDummy>,
                        QvRxDictionary>::createObject();
}
