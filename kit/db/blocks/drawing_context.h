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
#include "kit/gi/materials/raster_image_loader.h"
#include "kit/gi/plot_style.h"

class QvDbDatabase;
class QvStreamBuf;

// What a view's creator tells it of the viewport it shows: a number (-1 unset), a word 0, the
// viewport object (its table record or paper-space viewport) and flags (1 a paper-space
// viewport, 2 the sheet view).
struct QvGiViewportInfo {
  std::int32_t number = -1;
  std::int32_t reserved = 0;
  QvDbStub* viewport = nullptr;
  std::int32_t flags = 0;
};

class QvGiContextForDbDatabase : public QvGiDefaultContext {
  QV_RX_DECLARE_MEMBERS(QvGiContextForDbDatabase)
  // Bits of the options word.
  static constexpr std::uint32_t kDatabaseFlag24 = 0x1, kCacheOption = 0x2;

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
  // (bit 1 of the options; off until the host sets it).
  bool cacheOption() const { return (options_ & kCacheOption) != 0; }
  void setCacheOption(bool on) { options_ = on ? options_ | kCacheOption : options_ & ~kCacheOption; }
  // Set by the host for the sheets it draws; white (the converter's sheets) until then.
  std::uint32_t paperColor() const override { return paperColor_; }
  void setPaperColor(std::uint32_t color) override { paperColor_ = color; }
  QvDbStub* objectIdFromHandle(std::uint64_t handle) const override;
  bool databaseFlag24() const override { return (options_ & kDatabaseFlag24) != 0; }
  void setDatabaseFlag24(bool on) override {
    options_ = on ? options_ | kDatabaseFlag24 : options_ & ~kDatabaseFlag24;
  }
  // The viewport the info describes: its object, the word before it 0; nothing else changes.
  virtual void fillViewportInfo(QvDbStub* viewport, QvGiViewportInfo& info) const;

  // 0 without a plot style table; with one 1 for a drawing of colour-dependent plot styles
  // (PSTYLEMODE on), 2 for one of named plot styles.
  std::uint32_t plotStyleMode() const override;
  // The plot style data of a named plot style (the id of its name in the drawing's plot style
  // name dictionary) and of a colour-dependent one (its colour index), from the attached
  // table; the record of no plot style (QvPlotStyleData's defaults) without a table or when
  // the table has no such style.
  virtual void plotStyleDataByName(QvDbStub* plotStyleName, QvPlotStyleData& data) const;
  virtual void plotStyleDataByColor(std::int32_t colorIndex, QvPlotStyleData& data) const;
  // Reads the table the stream holds through the "PlotStyleServices" service, which replaces
  // the attached one; nothing changes without that service. NotThatKindOfClass when the
  // service is no plot style service.
  void loadPlotStyleTable(QvStreamBuf& stream);
  void attachPlotStyleTable(const QvSmartPtr<QvPsPlotStyleTable>& table) { plotStyles_ = table; }
  const QvSmartPtr<QvPsPlotStyleTable>& plotStyleTable() const { return plotStyles_; }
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
  // The style's data with its lineweight index turned into millimetres.
  void fillFromStyle(const QvPsPlotStyle& style, QvPlotStyleData& data) const;

  bool hideUnplotted_ = false;
  std::uint32_t options_ = 0;
  std::uint32_t paperColor_ = 0x00FFFFFF;
  QvSmartPtr<QvPsPlotStyleTable> plotStyles_;
  QvRxObject* hostObject_ = nullptr;
};

// The context as the database-bound context; null for a context of another class.
QvGiContextForDbDatabase* qvCastToGiContextForDbDatabase(QvGiContext* context);
// The paper colour of context (0x00BBGGRR) as a true colour word (red in bits 16-23): the
// colour of what is filled in the drawing's background colour.
std::uint32_t qvPaperColorWord(const QvGiContext& context);

// Loads raster images for a drawing: the file found through the host services of the
// database it is given (by the host's file kind hint), read by the raster services
// ("RxRasterServices"). Attached to the database-bound context's class as its raster image
// loading extension while the database module runs.
class QvGiRasterImageLoaderForDbDatabase : public QvGiRasterImageLoaderPE {
 public:
  void addReference() override {}
  void releaseReference() override {}
  // Null when the file is not found or there are no raster services; NotThatKindOfClass when
  // the service of that name is of another kind.
  QvSmartPtr<QvGiRasterImage> loadRasterImage(const QvString& fileName, QvDbDatabase* database,
                                              std::int32_t hint) override;
};
QvGiRasterImageLoaderForDbDatabase& qvGiRasterImageLoaderForDbDatabase();
// Attaches the loader to the database-bound context's class, and takes it away again.
void qvAttachRasterImageLoading();
void qvDetachRasterImageLoading();
