// Deviation objects: how far a chord may stray from the true curve, per deviation kind (a
// plain index), at a point in the space of the stage that asks. Each object answers from an
// attached deviation when it has one, carrying the point (and the answer) through the
// transforms between the spaces, else from its own table. In both paths a kind outside the
// table raises QvError_InvalidIndex.
#pragma once

#include <cstdint>

#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/shared_array.h"

using QvGiDeviationTable = QvArray<double>;

class QvGiDeviation {
 public:
  virtual ~QvGiDeviation() = default;
  virtual double deviation(std::uint32_t kind, const QvGePoint3d& point) const = 0;
};

// An attached deviation, else a table (five kinds of 0.0 at first).
class QvGiDeviationImpl : public QvGiDeviation {
 public:
  QvGiDeviationImpl();
  double deviation(std::uint32_t kind, const QvGePoint3d& point) const override;

  void attach(const QvGiDeviation* deviation) { attached_ = deviation; }
  const QvGiDeviation* attached() const { return attached_; }
  // Shares the caller's array (no copy); drops the attached deviation.
  void setTable(const QvGiDeviationTable& table);
  const QvGiDeviationTable& table() const { return table_; }

 protected:
  // table[kind], QvError_InvalidIndex outside it.
  double tableEntry(std::uint32_t kind) const;

 private:
  const QvGiDeviation* attached_ = nullptr;
  QvGiDeviationTable table_;
};

// In model coordinates: the current model-to-world matrix M (read through the owner's link,
// null while no model transform is pushed) carries the point to the attached deviation and
// its largest axis scale multiplies the answer.
class QvGiModelDeviationImpl : public QvGiDeviationImpl {
 public:
  explicit QvGiModelDeviationImpl(const QvGeTransform3d* const* modelTransform = nullptr)
      : modelTransform_(modelTransform) {}
  double deviation(std::uint32_t kind, const QvGePoint3d& point) const override;

 private:
  const QvGeTransform3d* const* modelTransform_;
};

// In eye coordinates: the point reaches the attached deviation through the owner's
// eye-to-world matrix (the answer unscaled).
class QvGiEyeDeviationImpl : public QvGiDeviationImpl {
 public:
  class EyeToWorld {
   public:
    virtual ~EyeToWorld() = default;
    virtual const QvGeTransform3d& eyeToWorld() const = 0;
  };
  explicit QvGiEyeDeviationImpl(const EyeToWorld* owner = nullptr) : owner_(owner) {}
  double deviation(std::uint32_t kind, const QvGePoint3d& point) const override;

 private:
  const EyeToWorld* owner_;
};
