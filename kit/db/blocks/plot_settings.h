// A page setup: the plot device and paper a sheet is printed on, the paper size and its
// unprintable margins, the plotted area, scale and rotation, the plot style table and the
// shade-plot values. Every layout is one; named page setups stand alone in the
// "ACAD_PLOTSETTINGS" dictionary. The plot settings validator stores into the fields directly.
#pragma once

#include <cstdint>

#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/ge/point2d.h"
#include "kit/rx/wide_string.h"

// The device of a page setup that plots nowhere, as a text of the program its strings share.
inline constinit const QvProgramText kQvNoneDevice = QV_PROGRAM_TEXT("none_device");

// The page-setup values, which copying between page setups takes whole.
struct QvPlotSettingsValues {
  QvGePoint2d paperImageOrigin;
  double stdScale = 1.0;
  std::int16_t stdScaleType = 16;
  QvString currentStyleSheet;
  std::int16_t plotType = 5;
  std::int16_t plotRotation = 0;
  std::int16_t plotPaperUnits = 0;
  double customScaleDenominator = 1.0;
  double customScaleNumerator = 1.0;
  QvGePoint2d plotWindowMax;
  QvGePoint2d plotWindowMin;
  QvGePoint2d plotOrigin;
  double paperHeight = 0.0;
  double paperWidth = 0.0;
  double marginTop = 0.0;
  double marginRight = 0.0;
  double marginBottom = 0.0;
  double marginLeft = 0.0;
  QvDbObjectId plotViewId;
  QvDbObjectId shadePlotId;
  QvString canonicalMediaName;
  QvString plotCfgName{kQvNoneDevice};
  QvString plotSettingsName;
  std::uint16_t plotLayoutFlags = 688;
  std::int16_t shadePlotMode = 0;
  std::int16_t shadePlotResLevel = 2;
  std::int16_t shadePlotCustomDpi = 300;
};

class QvDbPlotSettingsImpl : public QvDbObjectImpl, public QvPlotSettingsValues {
 public:
  // The flag word's bits.
  static constexpr std::uint16_t kPlotViewportBorders = 1;
  static constexpr std::uint16_t kShowPlotStyles = 2;
  static constexpr std::uint16_t kPlotCentered = 4;
  static constexpr std::uint16_t kPlotHidden = 8;
  static constexpr std::uint16_t kUseStandardScale = 16;
  static constexpr std::uint16_t kPlotPlotStyles = 32;
  static constexpr std::uint16_t kScaleLineweights = 64;
  static constexpr std::uint16_t kPrintLineweights = 128;
  static constexpr std::uint16_t kDrawViewportsFirst = 512;
  static constexpr std::uint16_t kModelType = 1024;
  static constexpr std::uint16_t kZoomToPaperOnUpdate = 4096;

  // The shade-plot values travel to files before 2004 in a round-trip xrecord of the object's
  // extension dictionary (saving writes it, loading takes it back and removes it).
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  void convertForVersion(QvDbObject* object, int context, int version) override;

  // After a DWG reading of record by a filer of filerKind: a file's reading enters the files
  // the page setup names in the database's file dependencies, an undo or a redo gives them back.
  void noteFilesRead(const QvDbObject* record, int filerKind);
  // The name of the view plotViewId names (empty when none or no view record).
  QvString plotViewName() const;

  QvDbPlotSettingsImpl();
  // The files the page setup plots with, in the database's file dependencies: the plot
  // configuration ("Acad:PlotConfig", a ".pc3" file only) and the plot style table
  // ("Acad:PlotStyle"), entered when a file's record is read, left while the object is erased.
  QvFontFileDependency plotConfigEntry;
  QvFontFileDependency styleSheetEntry;
  // Enters both names (the configuration only when it names a ".pc3" file).
  void registerFiles();
};

class QvDbPlotSettings : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbPlotSettings)

  explicit QvDbPlotSettings(QvDbPlotSettingsImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbPlotSettingsImpl* plotSettingsImpl() const { return static_cast<QvDbPlotSettingsImpl*>(impl()); }

  // Getters (read access).
  QvString plotSettingsName() const;
  // "None" for the device "none_device" in any letter case.
  QvString plotCfgName() const;
  QvString canonicalMediaName() const;
  // Left, bottom, right, top.
  void plotPaperMargins(double& left, double& bottom, double& right, double& top) const;
  void plotPaperSize(double& width, double& height) const;
  QvGePoint2d plotOrigin() const;
  std::int16_t plotPaperUnits() const;
  std::int16_t plotRotation() const;
  std::int16_t plotType() const;
  void plotWindowArea(double& xmin, double& ymin, double& xmax, double& ymax) const;
  QvString plotViewName() const;
  void customPrintScale(double& numerator, double& denominator) const;
  QvString currentStyleSheet() const;
  std::int16_t stdScaleType() const;
  double stdScale() const;
  QvGePoint2d paperImageOrigin() const;
  std::int16_t shadePlotMode() const;
  std::int16_t shadePlotResLevel() const;
  std::int16_t shadePlotCustomDpi() const;
  bool showPlotStyles() const;
  bool plotCentered() const;
  bool useStandardScale() const;
  bool plotPlotStyles() const;
  bool scaleLineweights() const;
  bool printLineweights() const;
  bool drawViewportsFirst() const;
  bool modelType() const;
  // Write access.
  void setModelType(bool modelType);

  // Copies the page-setup values of another page setup (a layout's own fields stay): 20 for
  // null, 39 for an object that is no page setup.
  void copyPageSetupFrom(const QvDbObject* other);

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  // Erasing takes the page setup's files out of the database's file dependencies, unerasing
  // enters them again; a hand-over leaves them to the new object.
  QvResultCode checkErase(bool erasing) const override;
  void onHandOver(QvDbObject* newObject) override;
};
using QvDbPlotSettingsPtr = QvSmartPtr<QvDbPlotSettings>;

// The margins of a page turned by 90 or 270 degrees as seen on the turned sheet: the left one
// takes the top's value, the top the right's, the right the bottom's, the bottom the left's.
void qvTurnPlotMargins(double& left, double& bottom, double& right, double& top);

// The page-setup rows (kitdump prints their groups).
const QvFieldRows<QvDbPlotSettingsImpl>& qvPlotSettingsFields();
