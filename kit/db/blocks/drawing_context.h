// The drawing context of one database: what the kit hands drawables when it draws database
// objects for a purpose of its own (measuring, drawing a layout). It opens the ids drawables
// name, for read, and answers the drawing settings from the database's header. The database
// must outlive the context's use.
#pragma once

#include "kit/gi/context.h"

class QvDbDatabase;

class QvGiContextForDbDatabase : public QvGiContext {
 public:
  explicit QvGiContextForDbDatabase(QvDbDatabase* database = nullptr) : database_(database) {}
  void attachDatabase(QvDbDatabase* database) { database_ = database; }

  QvDbDatabase* database() const override { return database_; }
  // The object opened for read as a drawable; null when it does not open or is erased;
  // NotThatKindOfClass for an object that is no drawable.
  QvGiDrawable* openDrawable(QvDbStub* id, QvSmartPtr<QvGiDrawable>& drawable) override;
  // LWDEFAULT and TEXTFILL of the database's host services (the defaults without them).
  std::int32_t defaultLineweight() const override;
  bool isTextFilled() const override;
  double linetypeScale() const override;
  std::int32_t isolinesCount() const override;
  bool quickTextMode() const override;
  std::uint32_t textQuality() const override;
  bool hidesUnplottedLayers() const override { return hideUnplotted_; }
  void setHidesUnplottedLayers(bool hide) { hideUnplotted_ = hide; }
  QvDbStub* objectIdFromHandle(std::uint64_t handle) const override;

 private:
  QvDbDatabase* database_;
  bool hideUnplotted_ = false;
};
