// The drawing context of one database: what the kit hands drawables when it draws database
// objects for a purpose of its own (measuring, drawing a layout). It opens the ids drawables
// name, for read, and answers the drawing settings from the database's header and its host
// services; text and shapes are the default context's, with the fonts loaded for the
// attached database. It listens to the database as one of its reactors and lets go of it when the
// database goes, so it never answers a database that is gone.
#pragma once

#include <cstdint>

#include "kit/db/core/object/object_reactor.h"
#include "kit/gi/fonts/default_context.h"

class QvDbDatabase;

class QvGiContextForDbDatabase : public QvGiDefaultContext {
 public:
  explicit QvGiContextForDbDatabase(QvDbDatabase* database = nullptr) { attachDatabase(database); }
  ~QvGiContextForDbDatabase() override { attachDatabase(nullptr); }
  QvGiContextForDbDatabase(const QvGiContextForDbDatabase&) = delete;
  QvGiContextForDbDatabase& operator=(const QvGiContextForDbDatabase&) = delete;
  // Leaves the database attached before (null for none) and listens to this one.
  void attachDatabase(QvDbDatabase* database);

  QvDbDatabase* database() const override { return holder_.database; }
  // The object opened for read as a drawable; null when it does not open or is erased;
  // NotThatKindOfClass for an object that is no drawable.
  QvGiDrawable* openDrawable(QvDbStub* id, QvSmartPtr<QvGiDrawable>& drawable) override;
  // LWDEFAULT and TEXTFILL of the database's host services (the defaults without them).
  std::int32_t defaultLineweight() const override;
  bool isTextFilled() const override;
  double linetypeScale() const override;
  // The drawing text style of the first live record of the drawing's text style table (not the
  // current text style); the style is left as it was when there is none.
  void fillDefaultTextStyle(QvGiTextStyle& style) const override;
  // The circle zoom percent of a viewport entity or the circle sides of a viewport record; 100
  // when the id does not open; NotThatKindOfClass for an object that is neither.
  std::int32_t viewportCircleZoomPercent(QvDbStub* viewport) const override;
  std::int32_t isolinesCount() const override;
  bool quickTextMode() const override;
  std::uint32_t textQuality() const override;
  bool hidesUnplottedLayers() const override { return hideUnplotted_; }
  void setHidesUnplottedLayers(bool hide) { hideUnplotted_ = hide; }
  // Whether the layout helpers of a device drawing for this context keep a graphics cache
  // (off until set).
  bool asksForGraphicsCache() const { return graphicsCache_; }
  void setAsksForGraphicsCache(bool on) { graphicsCache_ = on; }
  // Set by the host for the sheets it draws; white (the converter's sheets) until then.
  std::uint32_t paperColor() const override { return paperColor_; }
  void setPaperColor(std::uint32_t color) override { paperColor_ = color; }
  QvDbStub* objectIdFromHandle(std::uint64_t handle) const override;
  bool databaseFlag24() const override { return databaseFlag24_; }
  void setDatabaseFlag24(bool on) override { databaseFlag24_ = on; }
  QvRxObject* hostObject() const override { return hostObject_; }
  void setHostObject(QvRxObject* object) override { hostObject_ = object; }

 private:
  // The attached database, forgotten when the database goes.
  class DatabaseHolder : public QvDbDatabaseReactor {
   public:
    void addReference() override {}
    void releaseReference() override {}
    void databaseDestroying(QvDbDatabase* going) override;
    QvDbDatabase* database = nullptr;
  };
  DatabaseHolder holder_;
  bool hideUnplotted_ = false;
  bool graphicsCache_ = false;
  std::uint32_t paperColor_ = 0x00FFFFFF;
  bool databaseFlag24_ = false;
  QvRxObject* hostObject_ = nullptr;
};

// context as the drawing context of a database; null for a context of another class.
QvGiContextForDbDatabase* qvCastToGiContextForDbDatabase(QvGiContext* context);
// The paper colour of context (0x00BBGGRR) as a true colour word (red in bits 16-23): the
// colour of what is filled in the drawing's background colour.
std::uint32_t qvPaperColorWord(const QvGiContext& context);
