// The layout manager the host services make by the class name "QvDbLayoutManager": the layout
// operations forwarded to the database, and the one reactor list every database bound to the
// services tells its layout changes to.
#pragma once

#include <functional>

#include "kit/db/blocks/layout_manager_reactor.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/shared_managers.h"

class QvDbLayoutManagerImpl : public QvDbLayoutManager {
  QV_RX_DECLARE_MEMBERS(QvDbLayoutManagerImpl)
  // The creation function: a manager with no reactors, holding one reference.
  static QvRxObject* constructInstance();

  void makeLayoutCurrent(QvDbDatabase& database, QvDbObjectId layout) override;
  QvString currentLayoutName(QvDbDatabase& database, bool allowModel) override;
  QvDbObjectId currentSpaceId(QvDbDatabase& database) override;
  QvDbObjectId findLayout(QvDbDatabase& database, const QvString& name) override;
  void eraseLayout(QvDbDatabase& database, const QvString& name) override;
  QvDbObjectId createLayout(QvDbDatabase& database, const QvString& name, QvDbObjectId* blockRecord) override;
  void changeLayoutName(QvDbDatabase& database, const QvString& oldName, const QvString& newName) override;
  // A copy of source (its block record with it) in database under newName, with newTabOrder
  // unless that is 0; the copy's id, or the null id when the clone fails (nothing is left of
  // it then). A deep clone within source's database, a wblock clone from another.
  QvDbObjectId copyLayout(QvDbDatabase& database, const QvDbLayout* source, const QvString& newName,
                          std::int32_t newTabOrder) override;
  void reservedFirst() override;
  void reservedSecond() override;
  std::int32_t layoutCount(QvDbDatabase& database) override;
  void attachReactor(QvDbLayoutManagerReactor* reactor) override;
  void detachReactor(QvDbLayoutManagerReactor* reactor) override;

  // Tells each reactor still attached at its turn: a copy of the list is walked, so a reactor
  // detached meanwhile is skipped and one attached meanwhile waits for the next event. A
  // reactor's exception propagates.
  void tellReactors(const std::function<void(QvDbLayoutManagerReactor&)>& event) const;

 private:
  // In attach order, each once.
  QvArray<QvDbLayoutManagerReactorPtr> reactors_;
};

// Tells the reactors of the layout manager of database's host services (nothing without
// services); the services' failure to make their manager propagates.
void qvTellLayoutReactors(const QvDbDatabase& database, const std::function<void(QvDbLayoutManagerReactor&)>& event);
