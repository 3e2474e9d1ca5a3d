// The one way page-setup values change consistently: the validator knows the plot devices
// ("None", "DWF6 ePlot.pc3" and those a protocol extension adds) and their media, copies a
// chosen medium's size and margins into a page setup, checks every value it is given and
// recomputes what follows from them (the fit-to-paper scale and the origin of a centred plot).
// Results: 0, or 5 for a value it refuses.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kit/db/blocks/plot_settings.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/shared_managers.h"

struct QvPlotMediaRecord {
  QvString canonicalName;
  QvString displayName;
  double width = 0.0;
  double height = 0.0;
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  std::int32_t units = 0;  // 0 inches, 1 millimetres, 2 pixels
};

// The media of the device "None".
const std::vector<QvPlotMediaRecord>& qvNoneDeviceMedia();

// The rectangle a page setup plots, in view coordinates, and the reference point (in view
// coordinates) its paper image origin is measured from.
struct QvPlotArea {
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
  double referenceX = 0.0, referenceY = 0.0;
};

// The fit-to-paper scale (flag 16 with standard scale type 0) and the centred origin (flag 4)
// of values for the area, from the printable paper (turned by a quarter-turn rotation).
void qvRecomputePlotArea(QvPlotSettingsValues& values, const QvPlotArea& area);

// What a host adds to the validator: further plot devices, their media and the plot style
// sheets. Attached to the class "QvDbPlotSettingsValidator" (qvPlotSettingsValidatorClass);
// nothing in the kit attaches one.
class QvDbPlotSettingsValidatorPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbPlotSettingsValidatorPE)

  virtual void appendDeviceNames(std::vector<QvString>& names) = 0;
  // Fills media with the device's media; non-zero for a failure.
  virtual QvResultCode fillMediaList(const QvString& device, std::vector<QvPlotMediaRecord>& media) = 0;
  virtual void appendStyleSheetNames(std::vector<QvString>& names) = 0;
};

// The class the protocol extension is attached to: registered without creation function (312
// when it is registered already, 254 when it is taken back while absent).
QvRxClass* qvPlotSettingsValidatorClass();
void qvRegisterPlotSettingsValidatorClass();
void qvUnregisterPlotSettingsValidatorClass();

// The standard scales by type 0 to 32: paper units to drawing units, and their ratio.
struct QvStandardScale {
  double numerator = 1.0;
  double denominator = 1.0;
  std::int16_t type = 0;
  double value = 1.0;
};
const std::array<QvStandardScale, 33>& qvStandardScales();

// The media of the device "DWF6 ePlot.pc3".
const std::vector<QvPlotMediaRecord>& qvEPlotDeviceMedia();

// The nearest medium of media to width x height in units (0 inches, 1 millimetres, 2 pixels:
// then pixel media only), by the sum of the two differences in millimetres, against the
// printable area when matchPrintable is set; the first of equal ones; null when none.
const QvPlotMediaRecord* qvNearestMedia(const std::vector<QvPlotMediaRecord>& media, double width, double height,
                                        std::int16_t units, bool matchPrintable);
// The standard scale type (32 down to 0) whose scale lies within 1e-5 of value; -1 when none.
std::int16_t qvStandardScaleIndex(double value);

// Every operation taking a page setup ps answers 5 for a null one, and requires it open for
// write (62 thrown) before it changes it. The lists describe one device at a time, the one
// used last: each operation first brings them in step with the page setup it is given.
class QvDbPlotSettingsValidatorImpl : public QvDbPlotSettingsValidator {
  QV_RX_DECLARE_MEMBERS(QvDbPlotSettingsValidatorImpl)
  static QvRxObject* constructInstance();

  // The device list becomes "None", "DWF6 ePlot.pc3"; with the protocol extension its devices
  // follow, the lists are brought in step with ps (when given) and its style sheets listed.
  void rebuildLists(QvRxObject* ps) override;

  // The device (None in any letter case is stored as "none_device"; a ".pc3" name is entered
  // as the page setup's plot configuration file) and the medium (the device's first when
  // empty).
  QvResultCode selectPlotDevice(QvDbPlotSettings* ps, const QvString& device, const QvString& media);
  // The medium of the name (compared exactly): its size and margins, in millimetres for inch
  // media, and paper units that fit it.
  QvResultCode selectMedia(QvDbPlotSettings* ps, const QvString& name);
  // The medium of the device nearest to the size (qvNearestMedia).
  QvResultCode selectNearestMedia(QvDbPlotSettings* ps, double width, double height, std::int16_t units,
                                  bool matchPrintable);
  QvResultCode assignPaperUnits(QvDbPlotSettings* ps, std::int16_t units);
  QvResultCode assignPlotOrigin(QvDbPlotSettings* ps, double x, double y);
  QvResultCode assignRotation(QvDbPlotSettings* ps, std::int16_t rotation);
  QvResultCode assignCentered(QvDbPlotSettings* ps, bool centered);
  QvResultCode assignPlotType(QvDbPlotSettings* ps, std::int16_t type);
  QvResultCode assignWindow(QvDbPlotSettings* ps, double x1, double y1, double x2, double y2);
  // The view the database's view table holds under the name (none when it has none); 122
  // thrown for a page setup in no database.
  QvResultCode assignViewName(QvDbPlotSettings* ps, const QvString& name);
  QvResultCode assignStandardScaleUse(QvDbPlotSettings* ps, bool use);
  QvResultCode assignCustomScale(QvDbPlotSettings* ps, double numerator, double denominator);
  // An empty name clears the style sheet; another must be listed (without case).
  QvResultCode selectStyleSheet(QvDbPlotSettings* ps, const QvString& name);
  QvResultCode assignStandardScaleType(QvDbPlotSettings* ps, std::int16_t type);
  QvResultCode assignStandardScaleValue(QvDbPlotSettings* ps, double value);
  QvResultCode assignZoomToPaper(QvDbPlotSettings* ps, bool zoom);
  QvResultCode resetToNoDevice(QvDbPlotSettings* ps);
  // The lists, appended to names; always 0.
  QvResultCode deviceNames(std::vector<QvString>& names) const;
  QvResultCode styleSheetNames(std::vector<QvString>& names) const;
  // The canonical names of the page setup's device's media (5 when they cannot be listed).
  QvResultCode mediaNames(QvDbPlotSettings* ps, std::vector<QvString>& names);
  // The display name of the medium named without case; empty when none.
  QvString mediaDisplayName(QvDbPlotSettings* ps, const QvString& name);
  QvString mediaDisplayNameAt(QvDbPlotSettings* ps, std::size_t index);

  // The values that follow from the plotted area: 0, 122 outside a database, 21 without the
  // view that decides what is plotted, the code of an error thrown meanwhile, 5 for any other.
  QvResultCode recompute(QvDbPlotSettings* ps);

  // The protocol extension attached to qvPlotSettingsValidatorClass; null when none (or no
  // class), 63 thrown for an object of another class.
  static QvDbPlotSettingsValidatorPE* validatorExtension();

 private:
  // The lists in step with ps: its device used (and with media its medium); 5 when either is
  // not listed or the media cannot be loaded.
  QvResultCode syncWith(QvDbPlotSettings* ps, bool withMedia);
  QvResultCode useDevice(QvDbPlotSettings* ps, const QvString& name);
  QvResultCode useMedia(const QvString& name);
  // The media of the current device (the "None" media, plus ps's own paper under
  // "none_user_media"; the ePlot media; or the extension's); 5 when none are listed.
  QvResultCode loadMediaList(QvDbPlotSettings* ps);
  std::int32_t deviceIndex(const QvString& name) const;
  std::int32_t mediaIndex(const QvString& name) const;
  bool isCurrentDevice(const QvString& name) const;
  bool isCurrentMedia(const QvString& name) const;
  static bool isQuarterTurn(const QvDbPlotSettings* ps);
  const QvPlotMediaRecord* currentRecord() const;

  std::vector<QvString> styleSheetNames_;
  std::vector<QvString> deviceNames_;
  std::vector<QvPlotMediaRecord> media_;
  std::int32_t currentMedia_ = -1;
  std::int32_t currentDevice_ = -1;
};

// The validator of the process (its lists built once).
QvDbPlotSettingsValidatorImpl& qvPlotSettingsValidator();
