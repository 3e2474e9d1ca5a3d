// The layer filter tree a drawing keeps for its user: named, nestable selections of layers.
// A plain filter holds an expression (kept and filed as text, never evaluated), a group lists
// layers by id, and two built-in filters are never stored: the root "All" and "All Used
// Layers". Filters are run-time objects; the manager loads them from and saves them to
// xrecords in "ACLYDICTIONARY" dictionaries: one in the layer table's extension dictionary for
// the top level, one in each filter xrecord's extension dictionary for its nested filters.
#pragma once

#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;
class QvDbDxfFiler;
class QvDbLayerTableRecord;
class QvLyLayerFilter;
using QvLyLayerFilterPtr = QvSmartPtr<QvLyLayerFilter>;

// What every filter keeps.
struct QvLyLayerFilterImpl {
  virtual ~QvLyLayerFilterImpl() = default;
  QvString name;
  QvLyLayerFilter* parent = nullptr;  // not counted
  std::vector<QvLyLayerFilterPtr> nested;
  QvString expression;
  // Stores text as the name unless it holds '$', '#' or '*'.
  void storeName(const QvString& text);
};

// A group's record adds its layers, in insertion order, duplicates allowed.
struct QvLyGroupFilterImpl : QvLyLayerFilterImpl {
  std::vector<QvDbObjectId> layerIds;
};

// A filter by expression ("AcLyLayerFilter"), the base of the others.
class QvLyLayerFilter : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvLyLayerFilter)

  QvLyLayerFilter();
  ~QvLyLayerFilter() override;
  QvLyLayerFilter(const QvLyLayerFilter&) = delete;
  QvLyLayerFilter& operator=(const QvLyLayerFilter&) = delete;
  static QvRxObject* create();

  virtual QvString filterName() const { return impl_->name; }
  // False (name kept) for a name holding '$', '#' or '*'.
  virtual bool setFilterName(const QvString& name);
  virtual bool canRename() const { return true; }
  virtual QvLyLayerFilter* parentFilter() const { return impl_->parent; }
  virtual const std::vector<QvLyLayerFilterPtr>& nestedFilters() const { return impl_->nested; }
  // Appends filter and becomes its parent.
  virtual void addNestedFilter(QvLyLayerFilter* filter);
  // Removes the first occurrence (nothing when absent); the removed filter keeps its parent.
  virtual void removeNestedFilter(QvLyLayerFilter* filter);
  virtual QvResultCode buildNestedFilters() { return eQvOk; }
  virtual bool isBuiltIn() const { return false; }
  virtual bool canHoldNested() const { return true; }
  virtual bool canDelete() const { return true; }
  virtual bool isPlaceholder() const { return false; }
  virtual bool holdsLayerIds() const { return false; }
  // The expression is not evaluated: a plain filter accepts no layer.
  virtual bool acceptsLayer(const QvDbLayerTableRecord* layer) const;
  virtual QvString expressionText() const { return impl_->expression; }
  virtual QvResultCode setExpressionText(const QvString& text);
  virtual bool sharesImplementation(const QvLyLayerFilter* other) const;
  // The stored fields after the class name: 90 1, 300 the name, 301 the expression (groups:
  // 330 per layer instead). Reading passes over any other group.
  virtual QvResultCode readFields(QvDbDxfFiler* filer);
  virtual void writeFields(QvDbDxfFiler* filer) const;

 protected:
  explicit QvLyLayerFilter(QvLyLayerFilterImpl* impl) : impl_(impl) {}
  QvLyLayerFilterImpl* impl_;
};

// A group of layers by id ("AcLyLayerGroup").
class QvLyLayerGroup : public QvLyLayerFilter {
  QV_RX_DECLARE_MEMBERS(QvLyLayerGroup)

  QvLyLayerGroup();
  static QvRxObject* create();

  bool holdsLayerIds() const override { return true; }
  // True when the layer's id is in the list.
  bool acceptsLayer(const QvDbLayerTableRecord* layer) const override;
  QvResultCode readFields(QvDbDxfFiler* filer) override;
  void writeFields(QvDbDxfFiler* filer) const override;

  virtual void addLayerId(QvDbObjectId id);
  // Removes the first occurrence; nothing when absent.
  virtual void removeLayerId(QvDbObjectId id);
  virtual const std::vector<QvDbObjectId>& layerIds() const { return groupImpl().layerIds; }

 private:
  QvLyGroupFilterImpl& groupImpl() const { return static_cast<QvLyGroupFilterImpl&>(*impl_); }
};

// The root of a loaded tree, "All": built in, accepts every layer.
class QvLyRootFilter : public QvLyLayerFilter {
  QV_RX_DECLARE_MEMBERS(QvLyRootFilter)

  QvLyRootFilter();
  static QvRxObject* create();
  bool canRename() const override { return false; }
  bool isBuiltIn() const override { return true; }
  bool canDelete() const override { return false; }
  bool acceptsLayer(const QvDbLayerTableRecord* layer) const override;
};

// "All Used Layers": built in, accepts the layers in use (the layer open for read, 61).
class QvLyInUseFilter : public QvLyLayerFilter {
  QV_RX_DECLARE_MEMBERS(QvLyInUseFilter)

  QvLyInUseFilter();
  static QvRxObject* create();
  bool canRename() const override { return false; }
  bool isBuiltIn() const override { return true; }
  bool canDelete() const override { return false; }
  bool acceptsLayer(const QvDbLayerTableRecord* layer) const override;
};

class QvLyLayerFilterManager : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvLyLayerFilterManager)

  // A new tree: root "All" holding "All Used Layers" and then the stored filters; current is
  // the filter stored as current (the last one so marked), else the root. A bad entry (no
  // xrecord, no class name, a class that is no layer filter) is passed over with one warning
  // to the database's host services naming it; the rest load. Returns 0.
  virtual QvResultCode loadFilters(QvLyLayerFilterPtr& root, QvLyLayerFilterPtr& current) = 0;
  // Replaces the stored tree by root's nested filters (built-in filters and what they hold are
  // not stored); current is marked.
  virtual void saveFilters(const QvLyLayerFilter* root, const QvLyLayerFilter* current) = 0;
};
using QvLyLayerFilterManagerPtr = QvSmartPtr<QvLyLayerFilterManager>;

class QvLyLayerFilterManagerImpl : public QvLyLayerFilterManager {
  QV_RX_DECLARE_MEMBERS(QvLyLayerFilterManagerImpl)

  // A manager without a database (the class's creation function); loading or saving then
  // throws 5.
  static QvRxObject* create();
  // A manager serving database.
  static QvLyLayerFilterManagerPtr forDatabase(QvDbDatabase* database);

  QvResultCode loadFilters(QvLyLayerFilterPtr& root, QvLyLayerFilterPtr& current) override;
  void saveFilters(const QvLyLayerFilter* root, const QvLyLayerFilter* current) override;

 private:
  QvDbDatabase* requireDatabase() const;
  QvSmartPtr<QvDbDatabase> database_;
};
