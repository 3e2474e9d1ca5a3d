// Plot styles as a drawing context hands them out: the plot style data record, and the
// interfaces of a plot style table, its styles, and the service that reads a table from a
// stream (looked up as "PlotStyleServices"; no module of this program provides one). A table
// is asked only for the style at an index, the index of a style's name and the lineweights its
// styles refer to.
#pragma once

#include <cstdint>

#include "kit/rx/rx_module.h"
#include "kit/rx/wide_string.h"

class QvStreamBuf;

// The plot style data record. Its defaults are the record of no plot style, every value
// keeping the object's own property in force.
struct QvPlotStyleData {
  std::uint32_t colorWord = 0xC2FFFFFFu;  // method 194 with every colour bit set
  std::uint16_t colorPolicy = 0;
  std::uint8_t flags = 0;
  std::uint16_t screen = 100;
  std::uint16_t physicalPen = 0xFFFF;
  std::uint16_t virtualPen = 0xFFFF;
  std::uint16_t linetype = 31;
  std::uint16_t fillStyle = 73;
  std::uint16_t endStyle = 4;
  std::uint16_t joinStyle = 5;
  double linetypeScale = 0.0;
  std::uint32_t more = 0;
  // Millimetres; -1 the object's own. A style fills it with its 1-based index into its
  // table's lineweights, which the context then converts.
  double lineweight = -1.0;

  bool operator==(const QvPlotStyleData&) const = default;
};

class QvPsPlotStyle : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
  // Fills every field of data; the lineweight as the index into the table's lineweights.
  virtual void fillPlotStyleData(QvPlotStyleData& data) const = 0;
};

class QvPsPlotStyleTable : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
  // The style at index (0-based), or null.
  virtual QvSmartPtr<QvPsPlotStyle> styleAt(std::int32_t index) const = 0;
  // The index of the style of that name; -1 when none has it.
  virtual std::int32_t styleIndex(const QvString& name) const = 0;
  virtual std::int32_t lineweightCount() const = 0;
  // Millimetres.
  virtual double lineweightAt(std::int32_t index) const = 0;
};

class QvPsPlotStyleServices : public QvRxModule {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
  // The table the stream holds, or null when it holds none.
  virtual QvSmartPtr<QvPsPlotStyleTable> loadPlotStyleTable(QvStreamBuf& stream) = 0;
};
