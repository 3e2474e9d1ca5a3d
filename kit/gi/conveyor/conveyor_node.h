// QvGiConveyorNode: a stage of the conveyor, with an input end its sources attach to and an
// output end that delivers into the next stage. QvGiConveyorNodeImpl gives a stage both ends:
// its sources deliver into the stage's intake geometry (its own operations), or straight into
// its sink while the stage has nothing to do and is left out of the chain. A stage whose
// intake changes calls repointSources at that moment. Every stage is a kit class under
// QvGiConveyorNode; one made through its class holds one reference, one held as a member
// lives as long as its holder.
#pragma once

#include "kit/gi/conveyor/conveyor_ends.h"
#include "kit/rx/rx_members.h"

class QvGiConveyorNode : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGiConveyorNode)
  virtual QvGiConveyorInput& input() = 0;
  virtual QvGiConveyorOutput& output() = 0;
};

class QvGiConveyorNodeImpl : public QvGiConveyorNode,
                             private QvGiConveyorInput,
                             private QvGiConveyorOutput {
 public:
  QvGiConveyorInput& input() override { return *this; }
  QvGiConveyorOutput& output() override { return *this; }

  // Listed again when already attached; the source then delivers into the intake.
  void attachSource(QvGiConveyorOutput& source) override;
  // The first entry equal to source removed and pointed at the empty sink; nothing when absent.
  void detachSource(QvGiConveyorOutput& source) override;
  // Stores the sink and re-points every source, in order.
  void setSink(QvGiConveyorGeometry* geometry) override;
  QvGiConveyorGeometry* sink() const override { return sink_; }

  // Counting is the creating class's (a member stage counts nothing).
  void addReference() override {}
  void releaseReference() override {}

 protected:
  QvGiConveyorNodeImpl();
  QvGiConveyorNodeImpl(const QvGiConveyorNodeImpl&) = delete;
  QvGiConveyorNodeImpl& operator=(const QvGiConveyorNodeImpl&) = delete;

  // What the sources deliver into: the stage's own geometry, or null while it is left out.
  virtual QvGiConveyorGeometry* intakeGeometry() = 0;
  // Points every source at the intake (or the sink while the stage is left out).
  void repointSources();
  // Where the stage's results go (the empty sink until the output end is given one).
  QvGiConveyorGeometry& destination() const { return sink_ != nullptr ? *sink_ : *qvGiEmptySink(); }

 private:
  QvGiConveyorGeometry* receiver();

  QvGiConveyorSources sources_;
  QvGiConveyorGeometry* sink_ = nullptr;
};

// The creation function of a stage's class: a new stage holding one reference.
template <class Stage>
QvRxObject* qvGiNewStage() {
  return new QvRxObjectImpl<Stage>();
}
