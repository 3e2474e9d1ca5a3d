/*
 * Turns triangle corners into texture coordinates for a material's channels. A QvGiMapperItemEntry
 * serves one channel: mergeMapping resolves its settings, recompute derives the matrices, and
 * mapCoords takes points through combined_, projects them and applies uvTransform_. QvGiMapperItem
 * holds the diffuse entry and remembers the inputs it was set from, which isSameSetup compares.
 * QvGiMapperRenderItem adds entries for the further channels and forwards fits, vertex transforms
 * and origins to them. A changed mapping or fit takes effect only after recompute, whereas a
 * changed vertex matrix is picked up by the next mapCoords.
 */
#include "kit/gi/materials/mapper_item.h"

#include <algorithm>
#include <cmath>

#include "kit/rx/error.h"

QV_RX_DEFINE_MEMBERS(QvGiMapperItemEntry, QvRxObject,
                     []() -> QvRxObject* { return new QvRxObjectImpl<QvGiMapperItemEntry>(); })
QV_RX_DEFINE_MEMBERS(QvGiMapperItem, QvRxObject, []() -> QvRxObject* { return new QvRxObjectImpl<QvGiMapperItem>(); })
QV_RX_DEFINE_MEMBERS(QvGiMapperRenderItem, QvGiMapperItem,
                     []() -> QvRxObject* { return new QvRxObjectImpl<QvGiMapperRenderItem>(); })

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kOneOverTwoPi = 0.15915494309189535;
constexpr double kOneOverPi = 0.3183098861837907;

// p through m as a point, divided by w.
QvGePoint3d transformPoint(const QvGeTransform3d& m, const QvGePoint3d& p) {
  double v[4];
  for (int r = 0; r < 4; ++r) v[r] = m(r, 0) * p.x + m(r, 1) * p.y + m(r, 2) * p.z + m(r, 3);
  // Dividing matters only for a matrix with a perspective row; a w of 0 is left undivided to avoid
  // a division by zero.
  if (v[3] != 1.0 && v[3] != 0.0) return {v[0] / v[3], v[1] / v[3], v[2] / v[3]};
  return {v[0], v[1], v[2]};
}

// The angle around z as 0…1 (the bare constant π for a point on the axis).
double aroundZ(const QvGePoint3d& q) {
  if (q.x == 0.0 && q.y == 0.0) return kPi;
  // Negating both coordinates starts the turn on the positive x axis: (1, 0) gives 0, (0, 1) gives
  // 0.25 and (-1, 0) gives 0.5.
  return (std::atan2(-q.y, -q.x) + kPi) * kOneOverTwoPi;
}

void projectBox(const QvGePoint3d (&q)[3], const QvGeVector3d& n, QvGePoint2d (&out)[3]) {
  // The largest component of the normal picks the side, x winning ties and then y, so all three
  // corners land on the same side. The flip makes u run to the right as seen from outside, which
  // is why y flips on the positive side while x and z flip on the negative one. A normal of (-1,
  // 0, 0) gives u = 1 - y and v = z; (0, -1, 0) gives u = x and v = z.
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  for (int k = 0; k < 3; ++k) {
    double u = 0.0, v = 0.0;
    bool flip = false;
    if (ax >= ay && ax >= az) {
      u = q[k].y, v = q[k].z, flip = n.x < 0.0;
    } else if (ay >= az) {
      u = q[k].x, v = q[k].z, flip = n.y >= 0.0;
    } else {
      u = q[k].x, v = q[k].y, flip = n.z < 0.0;
    }
    out[k] = {flip ? 1.0 - u : u, v};
  }
}

bool alongZ(const QvGeVector3d& n) {
  const double length = n.length();
  // Written as a negation so that a NaN length is refused along with 0.
  if (!(length > 0.0)) return false;
  return std::fabs(n.x / length) <= 1e-10 && std::fabs(n.y / length) <= 1e-10;
}

}  // namespace

void qvFixUvSeam(QvGePoint2d (&uv)[3]) {
  // A triangle across the start of the turn has u values near both 0 and 1 and would run backwards
  // over almost the whole image. Its corners then share the second one's u: 0.95, 0.05, 0.1 differ
  // by 0.9 and all become 0.05, while v stays as it is.
  if (std::fabs(uv[0].x - uv[1].x) > 0.75 || std::fabs(uv[2].x - uv[0].x) > 0.75) uv[0].x = uv[2].x = uv[1].x;
}

// ---- entry

void QvGiMapperItemEntry::setMapping(const QvGiMappingSettings& mapping, const QvGeTransform3d* fit) {
  // Merging the mapping with itself leaves nothing to inherit from elsewhere. mergeMapping sets
  // hasOwnMapper_, so the flag can only be cleared after it.
  mergeMapping(mapping, mapping, fit);
  hasOwnMapper_ = false;
}

void QvGiMapperItemEntry::mergeMapping(const QvGiMappingSettings& own, const QvGiMappingSettings& inherited,
                                       const QvGeTransform3d* fit) {
  hasOwnMapper_ = true;
  const QvGiMappingSettings ownCopy = own, inheritedCopy = inherited;  // either may be mapping_
  mapping_ = ownCopy;
  // When the own mapping leaves the fit open, the two transforms split up: the own one, inverted,
  // places the vertices in mapper space, and the inherited one stays in mapping_ to become the uv
  // transform in recompute. Otherwise the own transform is itself the uv transform and vertices
  // start from the identity.
  if (mapping_.autoTransform == kQvGiFitInherit) {
    mapping_.autoTransform = inheritedCopy.autoTransform;
    setVertexToMapper(ownCopy.transform.inverted());
    mapping_.transform = inheritedCopy.transform;
  } else {
    setVertexToMapper(QvGeTransform3d());
  }
  if (mapping_.projection == kQvGiMapInherit) mapping_.projection = inheritedCopy.projection;
  if (mapping_.tiling == 0) mapping_.tiling = inheritedCopy.tiling;
  // Each merge drops the vertex transform, so setVertexTransform has to come after it. Without a
  // fit the entry keeps the fit transform it already had.
  setVertexTransform(QvGeTransform3d());
  if (fit != nullptr) setFitTransform(*fit);
}

void QvGiMapperItemEntry::setVertexToMapper(const QvGeTransform3d& m) {
  vertexToMapper_ = m;
  combinedValid_ = false;
}

void QvGiMapperItemEntry::setVertexTransform(const QvGeTransform3d& m) {
  vertexTransform_ = m;
  combinedValid_ = false;
}

void QvGiMapperItemEntry::setFitExtents(const QvGeExtents3d& extents) {
  const QvGePoint3d& low = extents.minPoint();
  const QvGeVector3d d = extents.maxPoint() - low;
  // The matrix takes the unit cube onto the box, and recompute inverts it. A flat side gets scale
  // 1, as a scale of 0 could not be inverted. A box from (2, 0, 0) to (6, 4, 0) scales by 4, 4, 1,
  // and the inverse takes x = 4 to 0.5.
  auto span = [](double value) { return std::fabs(value) <= 1e-10 ? 1.0 : value; };
  fitTransform_ = QvGeTransform3d::translation(low - QvGePoint3d()) *
                  QvGeTransform3d::scaling(span(d.x), span(d.y), span(d.z));
}

void QvGiMapperItemEntry::setFitPoints(std::int32_t count, const QvGePoint3d* points) {
  QvGePoint3d low(1e20, 1e20, 1e20), high(-1e20, -1e20, -1e20);
  for (std::int32_t i = 0; points != nullptr && i < count; ++i) {
    const QvGePoint3d& p = points[i];
    // The start values form an inside-out box, which the first point replaces as both corners.
    // From then on low is at most high, so a point can pass only one of them on each axis and the
    // else below is enough.
    if (high.x < low.x || high.y < low.y || high.z < low.z) {
      low = high = p;
      continue;
    }
    for (double QvGePoint3d::*axis : {&QvGePoint3d::x, &QvGePoint3d::y, &QvGePoint3d::z}) {
      if (p.*axis > high.*axis)
        high.*axis = p.*axis;
      else if (p.*axis < low.*axis)
        low.*axis = p.*axis;
    }
  }
  setFitExtents(QvGeExtents3d(low, high));
}

void QvGiMapperItemEntry::recompute() {
  uvTransform_ = mapping_.transform;
  // When even the inherited mapping leaves the fit open, the fit transform acts on uv. For an
  // object or model fit its inverse acts on the vertices instead and replaces the matrix
  // mergeMapping had set. Any other value keeps both matrices from the mapping.
  switch (mapping_.autoTransform) {
    case kQvGiFitInherit: uvTransform_ = fitTransform_; break;
    case kQvGiFitObject:
    case kQvGiFitModel: setVertexToMapper(fitTransform_.inverted()); break;
    default: break;
  }
  combinedValid_ = false;
  refreshCache();
}

void QvGiMapperItemEntry::refreshCache() {
  // The right factor acts first: the vertex transform is undone, then the point goes to mapper
  // space. After a vertex transform that shifts by 10 along x, a point at x = 12 is mapped from x
  // = 2.
  combined_ = vertexToMapper_ * vertexTransform_.inverted();
  combinedValid_ = true;
}

void QvGiMapperItemEntry::mapCoords(const QvGePoint3d (&points)[3], const QvGeVector3d& normal,
                                    QvGePoint2d (&out)[3]) {
  if (!combinedValid_) refreshCache();
  for (QvGePoint2d& uv : out) uv = {0.0, 0.0};
  QvGePoint3d q[3];
  for (int k = 0; k < 3; ++k) q[k] = transformPoint(combined_, points[k]);
  QvGeVector3d n = normal;
  // The length of n may change here, but only its direction counts: the box compares components
  // with each other and alongZ divides by the length.
  n.applyTransform(combined_);
  switch (mapping_.projection) {
    case kQvGiMapPlanar:
      for (int k = 0; k < 3; ++k) out[k] = {q[k].x, q[k].y};
      break;
    case kQvGiMapInherit:
    case kQvGiMapBox: projectBox(q, n, out); break;
    case kQvGiMapCylinder:
      // A cap has the same z at its corners, so wrapping it would give one v for the whole
      // triangle; it is projected flat instead.
      if (alongZ(n)) {
        for (int k = 0; k < 3; ++k) out[k] = {q[k].x, q[k].y};
      } else {
        for (int k = 0; k < 3; ++k) out[k] = {aroundZ(q[k]), q[k].z};
        // Has to run before uvTransform_ can scale u, because the 0.75 limit counts in turns
        // around the axis.
        qvFixUvSeam(out);
      }
      break;
    case kQvGiMapSphere:
      // v comes from the angle off the positive z axis: 1 at the top, 0.5 on the equator and 0 at
      // the bottom.
      for (int k = 0; k < 3; ++k)
        out[k] = {aroundZ(q[k]), (kPi - std::atan2(std::sqrt(q[k].x * q[k].x + q[k].y * q[k].y), q[k].z)) * kOneOverPi};
      qvFixUvSeam(out);
      break;
    // An unknown projection keeps the zeros set above, so every corner ends where uvTransform_
    // takes the origin.
    default: break;
  }
  for (QvGePoint2d& uv : out) {
    const QvGePoint3d mapped = transformPoint(uvTransform_, QvGePoint3d(uv.x, uv.y, 0.0));
    uv = {mapped.x, mapped.y};
  }
}

void QvGiMapperItemEntry::mapTriangle(const QvGePoint3d (&points)[3], QvGePoint2d (&out)[3]) {
  // This product points against the counterclockwise normal, hence the minus in the call: (0, 0,
  // 0), (1, 0, 0), (0, 1, 0) give c = (0, 0, -1) and a normal of (0, 0, 1). A triangle without
  // area passes on a zero vector.
  QvGeVector3d c = (points[2] - points[0]).cross(points[1] - points[0]);
  const double length = c.length();
  if (length > 0.0) c = c * (1.0 / length);
  mapCoords(points, -c, out);
}

void QvGiMapperItemEntry::setOriginOffset(const QvGeVector3d& v) {
  setVertexToMapper(QvGeTransform3d::translation(-v));
}

void QvGiMapperItemEntry::setOriginFromPoints(std::int32_t count, const QvGePoint3d* points) {
  if (count <= 0 || points == nullptr) return setVertexToMapper(QvGeTransform3d());
  QvGePoint3d low = points[0];
  for (std::int32_t i = 1; i < count; ++i) {
    low.x = std::min(low.x, points[i].x);
    low.y = std::min(low.y, points[i].y);
    low.z = std::min(low.z, points[i].z);
  }
  // Moves the lowest corner to the origin, taking each axis on its own, so that corner need not be
  // one of the points.
  setVertexToMapper(QvGeTransform3d::translation(QvGePoint3d() - low));
}

void QvGiMapperItemEntry::assignFrom(const QvRxObject* other) {
  const auto* source = dynamic_cast<const QvGiMapperItemEntry*>(other);
  if (source == nullptr) throw QvError(eQvNotApplicable);
  if (source == this) return;
  // The derived matrices and the valid flag are copied along with the settings, so the copy can
  // map at once without recompute.
  mapping_ = source->mapping_;
  vertexToMapper_ = source->vertexToMapper_;
  vertexTransform_ = source->vertexTransform_;
  fitTransform_ = source->fitTransform_;
  uvTransform_ = source->uvTransform_;
  combined_ = source->combined_;
  hasOwnMapper_ = source->hasOwnMapper_;
  combinedValid_ = source->combinedValid_;
}

// ---- mapper item

namespace {

// One channel's entry set up from mapping under own (as the material's when none is given).
void setUpEntry(QvGiMapperItemEntryPtr& entry, bool present, const QvGiMappingSettings* own,
                const QvGiMappingSettings& mapping, const QvGeTransform3d* fit) {
  // An absent channel loses its entry, so a null pointer stands for "channel not in the mask" in
  // the methods below.
  if (!present) {
    entry.release();
    return;
  }
  // An existing entry is set up again in place, and pointers to it held elsewhere see the new
  // setup.
  if (!entry) entry = QvGiMapperItemEntry::newInstance();
  if (own != nullptr)
    entry->mergeMapping(*own, mapping, fit);
  else
    entry->setMapping(mapping, fit);
  // The merge alone leaves uvTransform_ at its former value.
  entry->recompute();
}

QvGiMapperItemEntryPtr copyOf(const QvGiMapperItemEntryPtr& entry) {
  // The setters change entries in place, so two items sharing one would alter each other's
  // mapping.
  return entry ? QvGiMapperItemEntryPtr(entry->duplicate()) : nullptr;
}

}  // namespace

void QvGiMapperItem::updateFromMaterial(const QvGiMappingSettings* own, const QvGiMaterialTraitsData& traits,
                                        const QvGeTransform3d* fit) {
  setUpEntry(entry_, (traits.channelMask & 0x01) != 0, own, traits.diffuseMap.mapper, fit);
}

void QvGiMapperItem::setFromMaterial(const QvGiMappingSettings* own, const QvGiMaterialTraitsData& traits,
                                     const QvGeTransform3d* fit, std::uint32_t materialId) {
  updateFromMaterial(own, traits, fit);
  // Without an own mapper inputMapper_ keeps an old value, which is why isSameSetup compares this
  // flag first.
  hasInputMapper_ = own != nullptr;
  if (own != nullptr && own != &inputMapper_) inputMapper_ = *own;
  materialId_ = materialId;
  appliedTransform_ = fit != nullptr ? *fit : QvGeTransform3d();
}

void QvGiMapperItem::setModelTransform(const QvGeTransform3d& m, bool recompute) {
  // The call does nothing, and appliedTransform_ keeps its value, when the channel is absent or
  // fitted another way.
  if (!entry_ || !entry_->isModelFit()) return;
  entry_->setFitTransform(m);
  if (recompute) entry_->recompute();
  appliedTransform_ = m;
}

void QvGiMapperItem::setObjectExtents(const QvGeExtents3d& extents, bool recompute) {
  if (!entry_ || !entry_->isObjectFit()) return;
  entry_->setFitExtents(extents);
  if (recompute) entry_->recompute();
  // Records the matrix made from the extents, so a later isSameSetup has to be given that matrix.
  // With recompute false the entry still maps by its former fit.
  appliedTransform_ = entry_->fitTransform();
}

void QvGiMapperItem::setObjectPoints(std::int32_t count, const QvGePoint3d* points, bool recompute) {
  if (!entry_ || !entry_->isObjectFit()) return;
  entry_->setFitPoints(count, points);
  if (recompute) entry_->recompute();
  appliedTransform_ = entry_->fitTransform();
}

void QvGiMapperItem::setObjectTransform(const QvGeTransform3d& m, bool recompute) {
  if (!entry_ || !entry_->isObjectFit()) return;
  entry_->setFitTransform(m);
  if (recompute) entry_->recompute();
  appliedTransform_ = m;
}

void QvGiMapperItem::setVertexTransform(const QvGeTransform3d& m, bool recompute) {
  // Applies whatever the fit is. appliedTransform_ is left alone, so isSameSetup does not notice a
  // changed vertex transform.
  if (!entry_) return;
  entry_->setVertexTransform(m);
  if (recompute) entry_->recompute();
}

bool QvGiMapperItem::isSameSetup(const QvGiMappingSettings* own, std::uint32_t materialId,
                                 const QvGeTransform3d* applied) const {
  if (hasInputMapper_ != (own != nullptr)) return false;
  if (own != nullptr && !(inputMapper_ == *own)) return false;
  // A null applied leaves the transform out of the comparison.
  return materialId_ == materialId && (applied == nullptr || appliedTransform_ == *applied);
}

void QvGiMapperItem::setOriginOffset(const QvGeVector3d& v) {
  // The offset overwrites the vertex-to-mapper matrix, so it is kept off entries where that matrix
  // carries an own mapper's transform or an inverted fit. No recompute is needed, as mapCoords
  // refreshes the combined matrix itself.
  if (entry_ && !entry_->hasOwnMapper() && !entry_->isObjectFit() && !entry_->isModelFit()) entry_->setOriginOffset(v);
}

void QvGiMapperItem::setOriginFromPoints(std::int32_t count, const QvGePoint3d* points) {
  if (entry_ && !entry_->hasOwnMapper() && !entry_->isObjectFit() && !entry_->isModelFit())
    entry_->setOriginFromPoints(count, points);
}

void QvGiMapperItem::assignFrom(const QvRxObject* other) {
  const auto* source = dynamic_cast<const QvGiMapperItem*>(other);
  if (source == nullptr) throw QvError(eQvNotApplicable);
  if (source == this) return;
  entry_ = copyOf(source->entry_);
  hasInputMapper_ = source->hasInputMapper_;
  inputMapper_ = source->inputMapper_;
  materialId_ = source->materialId_;
  appliedTransform_ = source->appliedTransform_;
}

// ---- render item

namespace {

// Ties a channelMask bit to the member holding that channel's map. The table below is indexed by
// the channel's number, so its order has to follow QvGiMaterialChannel. Bit 0x01 is not in it
// because diffuse_ handles that channel.
struct ChannelSource {
  std::uint32_t bit;
  QvGiMaterialChannelMap QvGiMaterialTraitsData::*map;
};

// The further channels in their order: the bit that says the channel is there, and its map.
constexpr ChannelSource kChannelSources[kQvGiFurtherChannels] = {
    {0x02, &QvGiMaterialTraitsData::specularMap}, {0x04, &QvGiMaterialTraitsData::reflectionMap},
    {0x08, &QvGiMaterialTraitsData::opacityMap},  {0x10, &QvGiMaterialTraitsData::bumpMap},
    {0x20, &QvGiMaterialTraitsData::refractionMap}, {0x40, &QvGiMaterialTraitsData::extraMap},
};

bool noOwnAndNoFit(const QvGiMapperItemEntry& entry) {
  return !entry.hasOwnMapper() && !entry.isObjectFit() && !entry.isModelFit();
}

}  // namespace

// diffuse_ exists from construction on, and the methods below use it without a null check; only
// its entry may be absent.
QvGiMapperRenderItem::QvGiMapperRenderItem() : diffuse_(QvGiMapperItem::newInstance()) {}

template <class Step>
void QvGiMapperRenderItem::eachEntry(Step&& step) const {
  // Absent channels are passed over, so they have no say in the queries that use this. Steps may
  // change the entries although the method is const, because only the pointers are const here.
  for (const QvGiMapperItemEntryPtr& entry : channels_)
    if (entry) step(*entry);
}

void QvGiMapperRenderItem::updateFromMaterial(const QvGiMappingSettings* own, const QvGiMaterialTraitsData& traits,
                                              const QvGeTransform3d* fit) {
  // Refreshes the diffuse channel alone; the further channels change through setFromMaterial or
  // setChannelMapper.
  diffuse_->updateFromMaterial(own, traits, fit);
}

void QvGiMapperRenderItem::setFromMaterial(const QvGiMappingSettings* own, const QvGiMaterialTraitsData& traits,
                                           const QvGeTransform3d* fit, std::uint32_t materialId) {
  diffuse_->setFromMaterial(own, traits, fit, materialId);
  for (std::size_t i = 0; i < kQvGiFurtherChannels; ++i) setChannelMapper(QvGiMaterialChannel(i), own, traits, fit);
}

void QvGiMapperRenderItem::setChannelMapper(QvGiMaterialChannel channel, const QvGiMappingSettings* own,
                                            const QvGiMaterialTraitsData& traits, const QvGeTransform3d* fit) {
  const ChannelSource& source = kChannelSources[std::size_t(channel)];
  // The same own mapper goes over each channel's map. With a channelMask of 0x05 the reflection
  // channel is set up from reflectionMap, and the other five further channels are released.
  setUpEntry(channels_.at(std::size_t(channel)), (traits.channelMask & source.bit) != 0, own,
             (traits.*source.map).mapper, fit);
}

QvGiMapperItemEntryPtr QvGiMapperRenderItem::channelEntry(QvGiMaterialChannel channel) const {
  return channels_.at(std::size_t(channel));
}

void QvGiMapperRenderItem::setModelTransform(const QvGeTransform3d& m, bool recompute) {
  diffuse_->setModelTransform(m, recompute);
  eachEntry([&](QvGiMapperItemEntry& entry) {
    // Tested for each entry, since the channels' maps can bring different fits.
    if (!entry.isModelFit()) return;
    entry.setFitTransform(m);
    if (recompute) entry.recompute();
  });
}

void QvGiMapperRenderItem::setObjectExtents(const QvGeExtents3d& extents, bool recompute) {
  diffuse_->setObjectExtents(extents, recompute);
  eachEntry([&](QvGiMapperItemEntry& entry) {
    if (!entry.isObjectFit()) return;
    entry.setFitExtents(extents);
    if (recompute) entry.recompute();
  });
}

void QvGiMapperRenderItem::setObjectPoints(std::int32_t count, const QvGePoint3d* points, bool recompute) {
  diffuse_->setObjectPoints(count, points, recompute);
  eachEntry([&](QvGiMapperItemEntry& entry) {
    if (!entry.isObjectFit()) return;
    entry.setFitPoints(count, points);
    if (recompute) entry.recompute();
  });
}

void QvGiMapperRenderItem::setObjectTransform(const QvGeTransform3d& m, bool recompute) {
  diffuse_->setObjectTransform(m, recompute);
  eachEntry([&](QvGiMapperItemEntry& entry) {
    if (!entry.isObjectFit()) return;
    entry.setFitTransform(m);
    if (recompute) entry.recompute();
  });
}

void QvGiMapperRenderItem::setVertexTransform(const QvGeTransform3d& m, bool recompute) {
  diffuse_->setVertexTransform(m, recompute);
  eachEntry([&](QvGiMapperItemEntry& entry) {
    entry.setVertexTransform(m);
    if (recompute) entry.recompute();
  });
}

bool QvGiMapperRenderItem::hasOwnMapper() const {
  // True only when the diffuse item and each entry present have an own mapper, while the two fit
  // queries below need just one.
  bool all = diffuse_->hasOwnMapper();
  eachEntry([&](const QvGiMapperItemEntry& entry) { all = all && entry.hasOwnMapper(); });
  return all;
}

bool QvGiMapperRenderItem::isObjectFit() const {
  // One fitted channel is enough for true; the object setters then still skip the entries with
  // another fit.
  bool any = diffuse_->isObjectFit();
  eachEntry([&](const QvGiMapperItemEntry& entry) { any = any || entry.isObjectFit(); });
  return any;
}

bool QvGiMapperRenderItem::isModelFit() const {
  bool any = diffuse_->isModelFit();
  eachEntry([&](const QvGiMapperItemEntry& entry) { any = any || entry.isModelFit(); });
  return any;
}

void QvGiMapperRenderItem::setOriginOffset(const QvGeVector3d& v) {
  diffuse_->setOriginOffset(v);
  eachEntry([&](QvGiMapperItemEntry& entry) {
    // Applies the same condition that QvGiMapperItem uses for the diffuse entry.
    if (noOwnAndNoFit(entry)) entry.setOriginOffset(v);
  });
}

void QvGiMapperRenderItem::setOriginFromPoints(std::int32_t count, const QvGePoint3d* points) {
  diffuse_->setOriginFromPoints(count, points);
  eachEntry([&](QvGiMapperItemEntry& entry) {
    if (noOwnAndNoFit(entry)) entry.setOriginFromPoints(count, points);
  });
}

void QvGiMapperRenderItem::assignFrom(const QvRxObject* other) {
  const auto* source = dynamic_cast<const QvGiMapperRenderItem*>(other);
  if (source == nullptr) throw QvError(eQvNotApplicable);
  if (source == this) return;
  // The diffuse item and the entries are duplicated, so later setters on one render item leave the
  // other alone.
  diffuse_ = QvGiMapperItemPtr(source->diffuse_->duplicate());
  for (std::size_t i = 0; i < kQvGiFurtherChannels; ++i) channels_[i] = copyOf(source->channels_[i]);
}
