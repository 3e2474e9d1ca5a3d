// The procedural spline surfaces a "spline" definition holds between braces. Every member
// carries the same common part: an approximating B-spline surface (or its summary, or its bare
// ranges and closures) and its discontinuities; where a member puts it among its own data is the
// member's. The model draws a spline surface through the B-spline surface it can make: the
// stored approximation, or for a few members one built from their own curves.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "kit/modeler/acis/acis_blend_parts.h"
#include "kit/modeler/acis/acis_bspline.h"
#include "kit/modeler/acis/acis_law.h"
#include "kit/modeler/acis/acis_pcurve.h"
#include "kit/modeler/acis/acis_stream.h"

class QvGeCircArc3d;

namespace ACIS {

class Coedge;
class CurveDef;
class SurfaceDef;

// The identifier of a member from version 21200 and the one before; whether it carries the
// trailing logical after its data from version 21500.
struct SplSurNames {
  const char* current;
  const char* old;
  bool trailingFlag;
};

class Spl_sur : public SubtypeObject {
 public:
  Spl_sur(File& file, const SplSurNames& names);
  ~Spl_sur() override;

  // The common part alone; members read and write theirs around it.
  void importFields(StreamIn& in) override;
  // Below version 500 only a "full" approximation can be written: else code 6.
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override;
  void beginImport(StreamIn& in) override;
  void beginExport(StreamOut& out) override;
  void importTrailingFlag(StreamIn& in) override;
  void exportTrailingFlag(StreamOut& out) override;

  // The surface as a B-spline surface, made on first use and kept until the next read; null
  // when none can be made. A summary's surface is moved onto the summary's ranges when they
  // differ by whole periods.
  const QvGeNurbSurface* bsplineSurface() const;
  // Fills the target with the member's B-spline surface: the stored approximation by default.
  virtual bool makeApproximation(QvGeNurbSurface& target) const;
  // The cross section at the parameter of the spine's B-spline form the caller passes, for the
  // members that make their surface by skinning sections along a spine; none for the others.
  virtual std::unique_ptr<QvGeNurbCurve3d> sectionCurve(const QvGeNurbCurve3d& spine, double parameter) const;
  // Stores the surface made as the "full" approximation, so that old versions can be written.
  bool makeApproximationExplicit();
  // Installs the surface as the approximation at the level "full"; code 6 for none.
  void setApproximation(std::unique_ptr<BS3_Surface> surface);
  // A new empty approximation at the level "full", the member's own, handed out in place; code
  // 6 for no place.
  void newApproximation(BS3_Surface** place);
  // The level "none" with the closures and singularities given, as for a surface a builder
  // makes.
  void setProcedural(std::int32_t uClosure, std::int32_t vClosure, std::int32_t uSingularity, std::int32_t vSingularity);
  bool hasApproximation() const { return approxLevel_.value() != Enum::kApproxNone; }

  std::int32_t approxLevel() const { return approxLevel_.value(); }
  std::int32_t definitionVersion() const { return definitionVersion_; }
  double fitTolerance() const { return fitTolerance_; }
  const BS3_Surface* approximation() const { return approximation_.get(); }
  const Summary_BS3_Surface& summary() const { return summary_; }
  const QvGeInterval& uRange() const { return ranges_[0].interval; }
  const QvGeInterval& vRange() const { return ranges_[1].interval; }
  void setURange(const QvGeInterval& range) { ranges_[0].interval = range; }
  void setVRange(const QvGeInterval& range) { ranges_[1].interval = range; }
  const Enum::Bs_BigForm& closure(int direction) const { return closures_[direction]; }
  const Enum::Bs_BigSing& singularity(int direction) const { return singularities_[direction]; }
  bool trailingFlag() const { return trailingFlag_.value(); }

 protected:
  virtual std::int32_t defaultDefinitionVersion() const { return 20900; }
  // The common part read or written where the member's layout puts it.
  void readCommon(StreamIn& in);
  void writeCommon(StreamOut& out);
  // What an exact spline surface holds: the common part, then from 201 the knot ranges of the
  // B-spline surface; code 6 when none can be made.
  void exportAsExact(StreamOut& out);
  // The ranges of a member that holds them apart from the common part.
  void readRanges(StreamIn& in);
  void writeRanges(StreamOut& out) const;
  void readDiscontinuities(StreamIn& in);
  void writeDiscontinuities(StreamOut& out);
  // The common part from version 500; before, the ranges and (from 300) the discontinuities.
  void readCommonOrRanges(StreamIn& in);
  void writeCommonOrRanges(StreamOut& out);
  // Back to the state of a new member, before each read.
  void reset();
  // The u range of the approximation: the knots', the summary's or the bare range.
  QvGeInterval approximationURange() const;

  const SplSurNames& names_;
  Enum::Save_Approx_Level approxLevel_{Enum::kApproxNone};
  std::int32_t definitionVersion_ = 20900;
  double fitTolerance_ = 0.0;
  std::unique_ptr<BS3_Surface> approximation_;
  Summary_BS3_Surface summary_;
  Enum::Bs_BigForm closures_[2];
  Enum::Bs_BigSing singularities_[2];
  KeptInterval ranges_[2];
  Discontinuity_info discontinuities_[2];

 private:
  // The closures, singularities and summary of a "full" approximation.
  void computeSummary();

  mutable std::unique_ptr<QvGeNurbSurface> cached_;
};

// A spline surface that is its approximation; the form older versions get of the members they
// do not know.
class Exact_spl_sur : public Spl_sur {
 public:
  explicit Exact_spl_sur(File& file);
  // The kit surface as the "full" approximation.
  Exact_spl_sur(File& file, const QvGeNurbSurface& surface);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;

 private:
  Logical exactFlag_{Logical::kTF};  // from version 21500
  KeptInterval paramRanges_[2];      // from version 201
  Enum::ExactSplSurExtendType extendType_;  // from version 21200
};

// C1(u) + C2(v) - origin: the common part after the two curves and the origin from version
// 500; before, the ranges and (from 300) the discontinuities.
class Sum_spl_sur : public Spl_sur {
 public:
  explicit Sum_spl_sur(File& file);
  ~Sum_spl_sur() override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;
  // The two curves and the origin of a new sum; code 2 when it holds either curve already.
  void setCurves(std::unique_ptr<CurveDef> first, std::unique_ptr<CurveDef> second, const QvGePoint3d& origin);
  // The translation of one curve along a straight other, or the tensor product of the two
  // curves' B-spline forms (rational ones have no tensor product: none; nor has a net of more
  // than 2^20 points).
  bool makeApproximation(QvGeNurbSurface& target) const override;

 protected:
  Sum_spl_sur(File& file, const SplSurNames& names);

  std::unique_ptr<CurveDef> curves_[2];
  QvGePoint3d origin_;
};

// A profile swept along a direction: the sum of the profile and the line through the origin;
// from version 20800 its own layout without an approximation, before written as a sum surface.
class Cyl_sur : public Sum_spl_sur {
 public:
  explicit Cyl_sur(File& file);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override;

 protected:
  std::int32_t defaultDefinitionVersion() const override { return 21201; }

 private:
  QvGeVector3d direction_;
};

// A profile revolved about an axis: u the profile's parameter, v the angle. The common part
// from version 500; before, the ranges and (from 300) the discontinuities.
class Rot_spl_sur : public Spl_sur {
 public:
  explicit Rot_spl_sur(File& file);
  ~Rot_spl_sur() override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;
  // The rational surface of revolution of the profile's B-spline form over the ranges (the
  // angles 0 to 2 pi where unbounded); none without a profile form or an axis.
  bool makeApproximation(QvGeNurbSurface& target) const override;
  // The profile (owned from now) about the axis over the angles: the common part reset, the u
  // range the profile's, the v range the angles.
  void setGeometry(std::unique_ptr<CurveDef> profile, const QvGePoint3d& axisRoot, const QvGeVector3d& axisDirection,
                   const QvGeInterval& angles);
  // The revolve builders' surfaces, new in the coedge's file: the coedge's curve revolved
  // about the axis (its point moved to the one nearest the coedge's start) from angle 0 to the
  // angle given; u closed when the coedge closes (within 1e-6), v periodic for a whole turn.
  // An elliptic edge: its arc as the profile, code 1 for another curve. An edge on an
  // intersection curve: a profile sharing its subtype over the edge's parameters, code 2 for
  // no coedge, no angle, no axis or another curve.
  static Rot_spl_sur* revolveEllipseEdge(Coedge& coedge, const QvGePoint3d& axisPoint,
                                         const QvGeVector3d& axisDirection, double angle);
  static Rot_spl_sur* revolveIntcurveEdge(Coedge* coedge, const QvGePoint3d& axisPoint,
                                          const QvGeVector3d& axisDirection, double angle);

 private:
  std::unique_ptr<CurveDef> profile_;
  QvGePoint3d axisRoot_;
  QvGeVector3d axisDirection_;
};

// A surface at a distance from a base surface; drawn through its stored approximation.
class Off_spl_sur : public Spl_sur {
 public:
  explicit Off_spl_sur(File& file);
  ~Off_spl_sur() override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;
  double offsetDistance() const { return distance_; }
  const QvGeInterval& offsetURange() const { return offsetRanges_[0]; }
  // The stored approximation; else the base's B-spline form with its control net offset by
  // the distance (an elliptic cylinder at level "summary": over the summary's u range and a
  // whole turn, reversed in u when the first reversal says so, its u knots on the summary's
  // range); its knots on the offset ranges when both are bounded. None when the base has no
  // form or a net point no normal.
  bool makeApproximation(QvGeNurbSurface& target) const override;

 private:
  // The base's ranges, or its B-spline surface's where the base leaves one unbounded.
  void deriveOffsetRanges();

  std::unique_ptr<SurfaceDef> base_;
  double distance_ = 0.0;
  QvGeInterval offsetRanges_[2];
  Logical reversals_[2];
  Logical offsetFlag_{Logical::kTF};
};

// A surface given by a law and its sub-laws; below version 400 written as an exact surface.
class Law_spl_sur : public Spl_sur {
 public:
  explicit Law_spl_sur(File& file);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override;
  void resolveReferences() override;

 private:
  LawDef law_;
  std::vector<std::unique_ptr<LawDef>> subLaws_;
};

// The taper surfaces: an edge curve on a base surface with the taper's values. They make no
// B-spline surface of their own; their data is kept and written back.
class Taper_spl_sur : public Spl_sur {
 public:
  // The identifiers from 21200, from the middle version, and before it.
  struct Names;
  Taper_spl_sur(File& file, const Names& names);
  ~Taper_spl_sur() override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override;
  void resolveReferences() override;
  bool makeApproximation(QvGeNurbSurface&) const override { return false; }

 protected:
  // The fields of the kind after the base part.
  virtual void readOwn(StreamIn&) {}
  virtual void writeOwn(StreamOut&) {}

  const Names& taperNames_;
  std::unique_ptr<SurfaceDef> base_;
  std::unique_ptr<CurveDef> edgeCurve_;
  BS2_Curve paramCurve_;
  double taperValue_ = 0.0;
  QvGeVector3d taperVector_;
  double values_[2] = {2.0, 2.0};
};

// The edge tapers: from 21500 a flag, from 300 the taper vector; the swept and ruled ones
// then their two values and (ruled, from 600) a long.
class Edge_taper_spl_sur : public Taper_spl_sur {
 public:
  Edge_taper_spl_sur(File& file, const Names& names, bool ruled);

 protected:
  void readOwn(StreamIn& in) override;
  void writeOwn(StreamOut& out) override;

 private:
  bool ruled_;
  Logical edgeFlag_{Logical::kTF};
  std::int32_t ruledValue_ = 1;
};

class Swept_taper_spl_sur : public Edge_taper_spl_sur {
 public:
  explicit Swept_taper_spl_sur(File& file);
};

class Ruled_taper_spl_sur : public Edge_taper_spl_sur {
 public:
  explicit Ruled_taper_spl_sur(File& file);
};

// The taper under a surface: from 300 a flag.
class Under_Taper_spl_sur : public Taper_spl_sur {
 public:
  explicit Under_Taper_spl_sur(File& file);

 protected:
  void readOwn(StreamIn& in) override;
  void writeOwn(StreamOut& out) override;

 private:
  Logical underFlag_{Logical::kTF};
};

// A range of another surface, written inline: no common part.
class Sub_spl_sur : public Spl_sur {
 public:
  explicit Sub_spl_sur(File& file);
  ~Sub_spl_sur() override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;
  // The B-spline surface of an underlying spline surface, whole; none for other surfaces.
  bool makeApproximation(QvGeNurbSurface& target) const override;

 private:
  std::unique_ptr<SurfaceDef> underlying_;
};

// A surface swept from two curves with a frame and three laws; below version 400 written as
// an exact spline surface.
class Sweep_spl_sur : public Spl_sur {
 public:
  explicit Sweep_spl_sur(File& file);
  ~Sweep_spl_sur() override;
  // From version 500 the sweep's start and end are the approximation's u range: code 6, the
  // whole record failing, when it is not bounded.
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override;
  void resolveReferences() override;
  double sweepStart() const { return sweep_[0]; }
  double sweepEnd() const { return sweep_[1]; }

 private:
  Logical normalKinds_[2];
  std::unique_ptr<CurveDef> curves_[2];
  QvGeVector3d direction_{0, 0, 1}, directionB_, location_, axes_[3]{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double sweep_[2] = {0.0, 1.0};
  double sweepRanges_[2][2] = {{0.0, 1.0}, {0.0, 1.0}};
  LawDef laws_[3];
};

// The newer sweep surface of three curves and their ranges (from version 21200; before written
// as an exact spline surface).
class Sweep_sur : public Spl_sur {
 public:
  explicit Sweep_sur(File& file);
  ~Sweep_sur() override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override;
  void resolveReferences() override;

 protected:
  std::int32_t defaultDefinitionVersion() const override { return 21201; }

 private:
  void clear();
  // The keyword switches in record order: on_xy, is_planar, no_z, has_scale, no_rail,
  // periodic, x scaling, y scaling.
  Logical switches_[8];
  std::int32_t counts_[4] = {0, 0, 0, 0};
  std::unique_ptr<CurveDef> curves_[3];
  KeptInterval curveRanges_[3];
  QvGeVector3d planeRoot_, planeNormal_, framePoint_, frame_[3];
  double valueB_ = 0.0;
  double params_[6] = {0, 0, 0, 0, 0, 0};
};

// A circle of constant radius swept along a spine: the common part, then the radius and the
// spine; drawn through its stored approximation.
class Tube_spl_sur : public Spl_sur {
 public:
  explicit Tube_spl_sur(File& file);
  ~Tube_spl_sur() override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;
  double radius() const { return radius_; }
  const CurveDef* spine() const { return spine_.get(); }

 protected:
  Tube_spl_sur(File& file, const SplSurNames& names);
  // Drops the curves owned, before each read.
  virtual void clearCurves();

  double radius_ = 0.0;
  std::unique_ptr<CurveDef> spine_;
};

// A tube whose circles take their angle zero from a second curve, over a range of angles: its
// own fields first, then from version 500 the common part; below 500 no approximation, the
// ranges being the angles and the spine's range.
class Pipe_spl_sur : public Tube_spl_sur {
 public:
  explicit Pipe_spl_sur(File& file);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;
  const QvGeInterval& angleRange() const { return angleRange_.interval; }
  // The circle of the radius about the spine point, normal to the spine (against it for a
  // negative radius), angle 0 towards the zero curve's point, over the angle range (an open
  // end at -pi or pi) as one rational piece per quarter turn; none where the zero curve has no
  // B-spline form or meets the spine's normal plane at the spine point.
  std::unique_ptr<QvGeNurbCurve3d> sectionCurve(const QvGeNurbCurve3d& spine, double parameter) const override;
  // The circles skinned along the spine's B-spline form.
  bool makeApproximation(QvGeNurbSurface& target) const override;

 protected:
  void clearCurves() override;

 private:
  std::unique_ptr<CurveDef> zeroCurve_;
  KeptInterval angleRange_;
};

// A line swept along a helix (from version 21200): the ranges, the helix frame, two surfaces
// and two parameter curves; no common part, no approximation, no older form (code 6).
class Helix_spl_line : public Spl_sur {
 public:
  explicit Helix_spl_line(File& file);
  ~Helix_spl_line() override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override;
  void resolveReferences() override;
  bool makeApproximation(QvGeNurbSurface&) const override { return false; }

 protected:
  std::int32_t defaultDefinitionVersion() const override { return 21201; }

 private:
  KeptInterval helixRange_;
  QvGePoint3d root_;
  QvGeVector3d axes_[3], vector_, vector2_;
  double value_ = 0.0;
  std::unique_ptr<SurfaceDef> surfaces_[2];
  BS2_Curve pcurves_[2];
};

// A section curve of a net or loft surface, with the values its version carries; they are
// kept and written back.
class NetSkinBaseCurve {
 public:
  explicit NetSkinBaseCurve(File& file);
  virtual ~NetSkinBaseCurve();
  NetSkinBaseCurve(const NetSkinBaseCurve&) = delete;
  NetSkinBaseCurve& operator=(const NetSkinBaseCurve&) = delete;
  virtual void importFields(StreamIn& in);
  virtual void exportFields(StreamOut& out);
  void resolveReferences();
  const CurveDef* sectionCurve() const { return sectionCurve_.get(); }

 protected:
  void reset();

  File& file_;
  std::unique_ptr<SurfaceDef> surface2_;

 private:
  // The values below 21200 hold no more: the length and start of the curve's range.
  void deriveValues();

  std::int32_t counts_[2] = {1, 1};
  std::unique_ptr<CurveDef> sectionCurve_;
  std::unique_ptr<SurfaceDef> baseSurface_;
  BS2_Curve basePcurve_;
  Logical baseFlag_{Logical::kTF};
  std::int32_t sectionKind_ = 211;
  double values_[4] = {0, 0, 0, 0};
  std::vector<double> lists_[2];
  double params_[2] = {0.0, 1.0};
  std::int32_t hasSurface2_ = 0;
  BS2_Curve pcurve2_;
  std::unique_ptr<CurveDef> curve2_;
  std::int32_t hasSpace3d_ = 0;
  BS3_Curve spaceCurve_;
  std::int32_t value5_ = -1;
};

// A net section running in u: its parameter, then the section record.
class NetSplineCurveU : public NetSkinBaseCurve {
 public:
  using NetSkinBaseCurve::NetSkinBaseCurve;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;

 private:
  double param_ = 0.0;
};

// A net section running in v: from 20800 to 21199 it holds its second surface after the record.
class NetSplineCurveV : public NetSplineCurveU {
 public:
  using NetSplineCurveU::NetSplineCurveU;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
};

// A surface through two families of crossing section curves: the v curves, the u curves, the
// parameters where they cross, from 21200 more parameters and twist vectors, from 700 four
// laws, then the common part. Drawn through its stored approximation.
class Net_spl_sur : public Spl_sur {
 public:
  explicit Net_spl_sur(File& file);
  ~Net_spl_sur() override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;
  std::size_t uCurveCount() const { return uCurves_.size(); }
  std::size_t vCurveCount() const { return vCurves_.size(); }

 private:
  std::vector<std::unique_ptr<NetSplineCurveV>> vCurves_;
  std::vector<std::unique_ptr<NetSplineCurveU>> uCurves_;
  std::vector<double> crossParams_;  // two a pair, as written
  std::vector<double> extraParams_;
  std::int32_t twistCount_ = 1;
  std::vector<QvGeVector3d> twistVectors_;
  LawDef laws_[4];
};

// A surface lofted through sections, each after its parameter (from version 21200; before
// written as an exact spline surface). Drawn through its stored approximation.
class Loft_spl_sur : public Spl_sur {
 public:
  explicit Loft_spl_sur(File& file);
  ~Loft_spl_sur() override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;
  std::size_t sectionCount() const { return sections_.size(); }

 protected:
  std::int32_t defaultDefinitionVersion() const override { return 21201; }

 private:
  std::vector<std::unique_ptr<NetSkinBaseCurve>> sections_;
  std::vector<double> sectionParams_;
  std::int32_t counts_[2] = {0, 0};
  KeptInterval ranges2_[2];
  Logical flags_[4];
};

// The closed loft: the common part first, a base section, the sections each before its
// parameter, and a guide curve or an end vector (from version 21200; before written as an
// exact spline surface).
class Cl_loft_spl_sur : public Spl_sur {
 public:
  explicit Cl_loft_spl_sur(File& file);
  ~Cl_loft_spl_sur() override;
  // An end kind other than 0 (a vector) or 1 (a curve): code 6.
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;
  std::size_t sectionCount() const { return sections_.size(); }

 protected:
  std::int32_t defaultDefinitionVersion() const override { return 21201; }

 private:
  void clear();

  NetSkinBaseCurve baseSection_;
  std::vector<std::unique_ptr<NetSkinBaseCurve>> sections_;
  std::vector<double> sectionParams_;
  Logical flags_[5];  // the two always stored, then three from 21500
  std::int32_t clCount_ = 0;
  std::int32_t endKind_ = 0;
  BS3_Curve guideCurve_;
  QvGeVector3d endVector_;
  KeptInterval guideRange_;
};

// A section of a skin surface: its values around the section record, from 400 a law, from 600
// a parameter-space curve; below 21200 its surface after the record.
class SkinSurCurve : public NetSkinBaseCurve {
 public:
  explicit SkinSurCurve(File& file);
  ~SkinSurCurve() override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences();

 private:
  double values_[6] = {0, 0, 0, 0, 0, 0};  // the five before the record, the one after the vector
  QvGeVector3d vector_;
  LawDef law_;
  std::unique_ptr<PCurveDef> pcurve_;
};

// A surface skinned through sections: from 202 three switches, the sections, from 400 the
// path curves, then the common part. Drawn through its stored approximation.
class Skin_spl_sur : public Spl_sur {
 public:
  explicit Skin_spl_sur(File& file);
  ~Skin_spl_sur() override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;
  std::size_t sectionCount() const { return sections_.size(); }

 private:
  Logical switches_[3];
  std::vector<std::unique_ptr<SkinSurCurve>> sections_;
  std::vector<std::unique_ptr<CurveDef>> paths_;
};

// An edge blend: two supports, a spine, radii and a cross section; below version 500 its ranges
// and closures, from 500 the common part, its flag inside its data. Its own identifier is the
// abstract "spl_sur": the kinds name themselves.
class Blend_spl_sur : public Spl_sur {
 public:
  ~Blend_spl_sur() override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;
  double radius() const { return radius_; }
  std::int32_t radiusCount() const { return radiusCount_.value(); }
  const KeptInterval& spineRange() const { return spineRange_; }

 protected:
  Blend_spl_sur(File& file, const SplSurNames& names);

  std::unique_ptr<BlendSupport> supports_[2];
  std::unique_ptr<CurveDef> spine_;
  double radius_ = 0.0;
  KeptInterval spineRange_;

 private:
  // Up to version 400 the spine range, the v range, the u range and the legal range stand in
  // for each other where one is not bounded, the spine's own range last.
  void completeOldRanges();

  double value2_ = 0.0;
  Enum::RadiusCount radiusCount_;
  std::unique_ptr<Var_Radius> radii_[2];
  Var_Cross_Section crossSection_;
  KeptInterval legalRange_;
  std::int32_t closed_[2] = {0, 0};
  std::int32_t spineCount_ = 0;
  double values_[2] = {0.0, 0.0};
  std::int32_t count5_ = 0;
  std::int32_t extras_[3] = {0, 0, 0};
};

// The rolling-ball blend: without a stored approximation, the arcs of a ball rolled along the
// spine between its contact points with the two supports, skinned along the spine.
class Rb_Blend_spl_sur : public Blend_spl_sur {
 public:
  explicit Rb_Blend_spl_sur(File& file);
  // The short arc of the ball at the spine parameter from the first contact point to the
  // second, in the plane through them and the spine point (normal to the spine where they
  // are in line with it), in the most pieces any section needed so far; none where a support
  // gives no contact point.
  std::unique_ptr<QvGeNurbCurve3d> sectionCurve(const QvGeNurbCurve3d& spine, double parameter) const override;
  // The stored approximation; else the sections skinned along the spine's B-spline form (an
  // elliptic spine over its angles, cut at twentieths of them), each in one piece per quarter
  // turn of the widest.
  bool makeApproximation(QvGeNurbSurface& target) const override;
  int segmentCount() const { return segmentCount_; }

 private:
  bool sectionArc(const QvGeNurbCurve3d& spine, double parameter, QvGeCircArc3d& arc) const;
  std::unique_ptr<QvGeNurbCurve3d> preparedSpine() const;

  mutable int segmentCount_ = 0;  // never lowered, kept across reads
};

// A variable-radius blend: the edge blend's data, then a curve, its convexity, from 400 its
// envelope, from 21200 a range and two parameter-space curves.
class Var_blend_spl_sur : public Blend_spl_sur {
 public:
  explicit Var_blend_spl_sur(File& file);
  ~Var_blend_spl_sur() override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;

 protected:
  Var_blend_spl_sur(File& file, const SplSurNames& names);

 private:
  std::unique_ptr<CurveDef> defCurve_;
  Logical convexity_;
  Logical envelope_;
  KeptInterval blendRange_;
  BS2_Curve paramCurves_[2];
};

// The surface-to-surface form of the variable-radius blend.
class Srf_srf_v_bl_spl_sur : public Var_blend_spl_sur {
 public:
  explicit Srf_srf_v_bl_spl_sur(File& file);
};

// A vertex blend: its boundaries, a value and the fit tolerance; no approximation.
class Vbl_spl_sur : public Spl_sur {
 public:
  explicit Vbl_spl_sur(File& file);
  ~Vbl_spl_sur() override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;
  bool makeApproximation(QvGeNurbSurface&) const override { return false; }
  std::size_t boundaryCount() const { return boundaries_.size(); }

 private:
  std::vector<std::unique_ptr<BdyGeom>> boundaries_;
  std::int32_t value_ = 0;
};

// A curve's B-spline form over the range asked (each bounded end replaces the curve's own; an
// ellipse's own is the whole turn), reversed when the range asked is its own negated. A
// straight line is the segment over the range asked, or over its own range when asked for and
// bounded (or nothing else is); null when there is none.
std::unique_ptr<QvGeNurbCurve3d> profileForm(const CurveDef* curve, const QvGeInterval& asked, bool lineOwnRangeFirst);

// The rational surface of the curve revolved about the axis through root from angle a0 to a1,
// in arcs of at most a quarter turn: u the curve's parameter, v the angle. False for no sweep
// or a zero axis.
bool revolveCurve(const QvGeNurbCurve3d& curve, const QvGePoint3d& root, const QvGeVector3d& axis, double a0,
                  double a1, QvGeNurbSurface& target);

// The spine with every knot after its first order ones standing at least degree times (knots
// closer than 1e-8 of its range are one), so that each span is a Bezier piece.
QvGeNurbCurve3d toBezierSpine(const QvGeNurbCurve3d& spine);

// The rational surface through the owner's sections at the knots of the spine's Bezier form,
// the rows between them moved along the spine's polygon to the planes halving its corners: u
// follows the sections, v the spine. False when a section cannot be made or differs in form
// from the first, or the polygon has coincident points.
bool skinAlongSpine(const Spl_sur& owner, const QvGeNurbCurve3d& spine, QvGeNurbSurface& target);

// The surface with the knots of one direction (u or v) mapped linearly onto the range.
void moveKnots(QvGeNurbSurface& surface, bool u, const QvGeInterval& range);

// Each control point moved by the distance along the normal its neighbours make (the edges to
// the nearest distinct point forward and back in u and in v, crossed in turn); false, the
// surface as it was, where a point has no such normal.
bool offsetControlNet(QvGeNurbSurface& surface, double distance);

// The weight of a control point; 1 for a curve that is not rational.
double weightOf(const QvGeNurbCurve3d& curve, int index);

// A new member of the file by its identifier (any case, either version's name); null when the
// identifier names none.
Spl_sur* makeSplSur(File& file, std::string_view identifier);

}  // namespace ACIS
