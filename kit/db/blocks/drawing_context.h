// The drawing context of one database: what the kit hands drawables when it draws database
// objects for a purpose of its own (measuring, drawing a layout). It opens the ids drawables
// name, for read, and answers the drawing settings from the database's header and its host
// services. It listens to the database as one of its reactors and lets go of it when the
// database goes, so it never answers a database that is gone.
#pragma once

#include "kit/db/core/object/object_reactor.h"
#include "kit/gi/context.h"

class QvDbDatabase;

class QvGiContextForDbDatabase : public QvGiContext {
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
  // Text through the style's fonts, loaded for the attached database.
  void drawText(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                const QvGeVector3d& direction, const QvGeVector3d& up, const char16_t* characters,
                std::int32_t count, bool raw, const QvGiTextStyle& style,
                const QvGeVector3d* extrusion) override;
  void drawTextRaw(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                   const QvGeVector3d& direction, const QvGeVector3d& up, char16_t character,
                   const QvGiTextStyle& style, const QvGeVector3d* extrusion) override;
  // The ink box in the style's units; an empty box (both corners at the origin) and the end
  // position when nothing is inked.
  void textExtents(const QvGiTextStyle& style, const char16_t* characters, std::int32_t count,
                   bool raw, QvGePoint3d& minPoint, QvGePoint3d& maxPoint,
                   QvGePoint3d* endPosition) const override;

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
};
