// The joints of the conveyor. An output end holds the geometry it delivers into (its sink);
// joining an output to an input only points that sink at the right receiver, so no joint adds
// a call of its own. QvGiConveyorEntryPoint is a bare output (a vectorizer writes into its
// sink); QvGiConveyorConnector passes whatever feeds it straight into its sink.
#pragma once

#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/rx/shared_array.h"

class QvGiConveyorOutput {
 public:
  virtual ~QvGiConveyorOutput() = default;
  // From now on this output delivers into geometry.
  virtual void setSink(QvGiConveyorGeometry* geometry) = 0;
  virtual QvGiConveyorGeometry* sink() const = 0;
};

class QvGiConveyorInput {
 public:
  virtual ~QvGiConveyorInput() = default;
  virtual void attachSource(QvGiConveyorOutput& source) = 0;
  // Nothing happens for a source that is not attached.
  virtual void detachSource(QvGiConveyorOutput& source) = 0;
};

using QvGiConveyorSources = QvArray<QvGiConveyorOutput*>;

// The first entry equal to source removed (the others keep their order); false when absent.
bool qvGiRemoveSource(QvGiConveyorSources& sources, const QvGiConveyorOutput* source);

class QvGiConveyorEntryPoint : public QvGiConveyorOutput {
 public:
  void setSink(QvGiConveyorGeometry* geometry) override { sink_ = geometry; }
  QvGiConveyorGeometry* sink() const override { return sink_; }

 private:
  QvGiConveyorGeometry* sink_ = qvGiEmptySink();
};

// Sources attached here deliver into the connector's sink; changing it re-points them all. A
// detached source is not re-pointed: it keeps delivering into the sink it had.
class QvGiConveyorConnector : public QvGiConveyorInput, public QvGiConveyorOutput {
 public:
  void attachSource(QvGiConveyorOutput& source) override;
  void detachSource(QvGiConveyorOutput& source) override;
  void setSink(QvGiConveyorGeometry* geometry) override;
  QvGiConveyorGeometry* sink() const override { return sink_; }

 private:
  QvGiConveyorSources sources_;
  QvGiConveyorGeometry* sink_ = qvGiEmptySink();
};
