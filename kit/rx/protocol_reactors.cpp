/*
 * Builds the reactor bookkeeping that hangs on a class descriptor. managerFor finds the manager
 * attached to a descriptor or attaches a new one, the manager hands out one list per reactor
 * class, and a list collects the reactors that answer its class. Ownership runs downwards from
 * descriptor to manager to lists and stops there: reactors and the iterators' targets are held as
 * plain pointers. Whoever appends a reactor must therefore drop it before it dies, and an iterator
 * must not be used after its list or manager is gone.
 */
#include "kit/rx/protocol_reactors.h"

#include <algorithm>
#include <map>
#include <vector>

#include "kit/rx/error.h"

namespace {

// detach hands the new object's reference to the caller, which has to release it.
QvRxObject* createFactory() {
  return QvRxObjectImpl<QvRxProtocolReactorManagerFactory>::createObject().detach();
}

}  // namespace

QV_RX_DEFINE_MEMBERS(QvRxProtocolReactor, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvRxProtocolReactorIterator, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvRxProtocolReactorList, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvRxProtocolReactorListIterator, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvRxProtocolReactorManager, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvRxProtocolReactorManagerFactory, QvRxObject, createFactory)

namespace {

class ReactorList : public QvRxProtocolReactorList {
 public:
  explicit ReactorList(QvRxClass* watched) : watched_(watched) {}
  QvRxClass* watchedClass() const override { return watched_; }
  bool appendReactor(QvRxProtocolReactor* reactor) override {
    if (reactor == nullptr) return false;
    // The query is only a test: the pointer adopts the returned reference and gives it up on
    // leaving, while the list stores the reactor itself without a reference.
    QvRxObjectPtr answer = QvRxObjectPtr::adopt(reactor->queryProtocol(watched_));
    if (answer.isNull()) return false;
    reactors_.push_back(reactor);
    return true;
  }
  void dropReactor(QvRxProtocolReactor* reactor) override {
    auto found = std::find(reactors_.begin(), reactors_.end(), reactor);
    if (found != reactors_.end()) reactors_.erase(found);
  }
  QvSmartPtr<QvRxProtocolReactorIterator> iterateReactors() override;
  const std::vector<QvRxProtocolReactor*>& reactors() const { return reactors_; }

 private:
  QvRxClass* watched_;
  std::vector<QvRxProtocolReactor*> reactors_;
};

class ReactorIterator : public QvRxProtocolReactorIterator {
 public:
  explicit ReactorIterator(const ReactorList* list) : list_(list) {}
  QvRxClass* watchedClass() const override { return list_->watchedClass(); }
  void rewind() override { at_ = 0; }
  bool advance() override {
    if (!atEnd()) ++at_;
    return !atEnd();
  }
  bool atEnd() const override { return at_ >= list_->reactors().size(); }
  QvRxProtocolReactor* current() const override {
    return atEnd() ? nullptr : list_->reactors()[at_];
  }

 private:
  const ReactorList* list_;
  // The position is an index, not a vector iterator, so a reactor appended during a walk cannot
  // invalidate it and is still reached.
  std::size_t at_ = 0;
};

QvSmartPtr<QvRxProtocolReactorIterator> ReactorList::iterateReactors() {
  return QvRxObjectImpl<ReactorIterator, QvRxProtocolReactorIterator>::createObject(this);
}

using ListMap = std::map<const QvRxClass*, QvSmartPtr<ReactorList>>;

class ListIterator : public QvRxProtocolReactorListIterator {
 public:
  explicit ListIterator(const ListMap* lists) : lists_(lists), at_(lists->begin()) {}
  void rewind() override { at_ = lists_->begin(); }
  bool advance() override {
    if (!atEnd()) ++at_;
    return !atEnd();
  }
  bool atEnd() const override { return at_ == lists_->end(); }
  QvRxProtocolReactorList* current() const override {
    return atEnd() ? nullptr : at_->second.get();
  }

 private:
  const ListMap* lists_;
  ListMap::const_iterator at_;
};

class ReactorManager : public QvRxProtocolReactorManager {
 public:
  QvRxProtocolReactorList* listFor(QvRxClass* reactorClass) override {
    // operator[] enters a null pointer for a class seen for the first time, and the next line
    // fills it. Later calls find the same list, so the plain pointer returned stays good as long
    // as the manager lives.
    QvSmartPtr<ReactorList>& list = lists_[reactorClass];
    if (list.isNull()) list = QvRxObjectImpl<ReactorList>::createObject(reactorClass);
    return list.get();
  }
  QvSmartPtr<QvRxProtocolReactorListIterator> iterateLists() override {
    return QvRxObjectImpl<ListIterator, QvRxProtocolReactorListIterator>::createObject(&lists_);
  }

 private:
  ListMap lists_;
};

}  // namespace

QvRxProtocolReactorManager* QvRxProtocolReactorManagerFactory::managerFor(QvRxClass* cls) {
  if (cls == nullptr) qvRaise(eQvNullObjectPointer);
  QvRxClass* protocol = QvRxProtocolReactorManager::staticClass();
  QvRxObjectPtr attached = QvRxObjectPtr::adopt(cls->findProtocolExtension(protocol));
  // The temporary pointers give up their references as this returns; the one held by the
  // descriptor keeps the manager alive for the caller.
  if (!attached.isNull()) return QvSmartPtr<QvRxProtocolReactorManager>(attached).get();
  auto made = QvRxObjectImpl<ReactorManager, QvRxProtocolReactorManager>::createObject();
  cls->attachProtocolExtension(protocol, made.get());
  return made.get();  // the descriptor keeps it
}
