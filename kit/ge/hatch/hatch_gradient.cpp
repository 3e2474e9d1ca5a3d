// Gradient shading: values by kind over the box of the fill, colours between the two ends,
// and the fill's triangles split until each blends smoothly enough or is too small to split.
#include "kit/ge/hatch/hatch_gradient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "kit/ge/vector2d.h"
#include "kit/rx/color_word.h"

namespace {

// Colours the vertices of a triangle mesh from a gradient and splits its triangles so that a
// straight blend of corner colours follows the gradient. valueAt gives a number from 0 to 1 over
// the box low to high, colorAt turns it into a colour word, and Shader samples that colour at
// vertices and edge midpoints. The box must be set before shading starts, since Shader never sets
// it. run colours the vertices and sets the faces aside; next hands them out one at a time to
// shade, and the pieces of a split go back through next. Vertices and colours grow in step
// throughout.
constexpr double kHalfPi = std::numbers::pi / 2;

// The most triangles one shading splits; a gradient needs far fewer at any size a device shows,
// and past it what is left is drawn as it is.
constexpr std::size_t kMostSplits = 200000;

QvGeVector2d turned(QvGeVector2d v, double angle) { return v.rotateByAngle(angle); }

double distance(const QvGePoint2d& a, const QvGePoint2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::array<int, 3> componentsOf(std::uint32_t word) {
  return {int((word >> 16) & 0xFF), int((word >> 8) & 0xFF), int(word & 0xFF)};
}

// Nothing is masked here, so a component outside 0 to 255 would spill into its neighbour's byte.
// average and colorAt both stay within that range.
std::uint32_t wordOf(int red, int green, int blue) {
  return (std::uint32_t(kQvColorByColor) << 24) | (std::uint32_t(red) << 16) |
         (std::uint32_t(green) << 8) | std::uint32_t(blue);
}

// How far apart two colours look: red, green and blue weighted 30, 59 and 11.
std::int64_t difference(std::uint32_t a, std::uint32_t b) {
  const auto x = componentsOf(a), y = componentsOf(b);
  // Red apart by 10 alone gives 30 * 100 = 3000 and by 11 gives 3630, so with shade's first limit
  // of 3000 the former passes and the latter is marked.
  const std::int64_t r = x[0] - y[0], g = x[1] - y[1], bl = x[2] - y[2];
  return 30 * r * r + 59 * g * g + 11 * bl * bl;
}

std::uint32_t average(std::uint32_t a, std::uint32_t b) {
  const auto x = componentsOf(a), y = componentsOf(b);
  // Integer halves round down: 0 and 255 average to 127.
  return wordOf((x[0] + y[0]) / 2, (x[1] + y[1]) / 2, (x[2] + y[2]) / 2);
}

// A triangle of the work: its corners and the visibility of edge k, from corner k to k + 1.
struct Triangle {
  std::array<std::int32_t, 3> q;
  std::array<std::uint8_t, 3> f;
};

class Shader {
 public:
  // Keeps references to the gradient, the mesh and the colours, so all three must outlive the
  // shader.
  Shader(const QvGeHatchGradient& gradient, double deviation, QvGeHatchFillMesh& mesh,
         std::vector<std::uint32_t>& colors)
      : gradient_(gradient), deviation_(deviation), mesh_(mesh), colors_(colors) {}

  void run();

 private:
  bool next(Triangle& t);
  void shade(const Triangle& t);
  void emit(const Triangle& t);
  std::int32_t addVertex(const QvGePoint3d& p, std::uint32_t color);
  const QvGePoint3d& at(std::int32_t i) const { return mesh_.vertices[std::size_t(i)]; }
  double edgeLength(const Triangle& t, int k) const { return at(t.q[k]).distance(at(t.q[(k + 1) % 3])); }
  std::uint32_t colorAt(const QvGePoint3d& p) const { return gradient_.colorAt({p.x, p.y}); }
  void splitOne(const Triangle& t, int e, const std::array<QvGePoint3d, 3>& mid,
                const std::array<std::uint32_t, 3>& midColor);
  void splitTwo(Triangle t, std::array<bool, 3> marked, std::array<QvGePoint3d, 3> mid,
                std::array<std::uint32_t, 3> midColor);
  void splitThree(const Triangle& t, const std::array<QvGePoint3d, 3>& mid,
                  const std::array<std::uint32_t, 3>& midColor);
  bool anyLonger(const Triangle& t) const;

  const QvGeHatchGradient& gradient_;
  double deviation_;
  QvGeHatchFillMesh& mesh_;
  std::vector<std::uint32_t>& colors_;
  // Input faces still to be taken, four entries to a face, while asideFlags_ holds three flags to
  // a face. next shortens both together from the end.
  std::vector<std::int32_t> asideFaces_;
  std::vector<std::uint8_t> asideFlags_;
  std::vector<Triangle> stack_;
  std::size_t made_ = 0;
};

// Colours come first because shade looks them up by vertex index, and because a mesh that fails
// the checks below still gets a colour for each vertex.
void Shader::run() {
  colors_.clear();
  for (const QvGePoint3d& p : mesh_.vertices) colors_.push_back(colorAt(p));
  // Only a mesh of triangles with a flag for each edge is split; another keeps its faces.
  const std::size_t faces = mesh_.faces.size() / 4;
  if (mesh_.faces.size() % 4 != 0 || mesh_.edgeVisibility.size() != 3 * faces) return;
  for (std::size_t f = 0; f < faces; ++f)
    if (mesh_.faces[4 * f] != 3) return;
  // The result goes into the same mesh the input came from, so the old faces move out and the
  // lists are rebuilt from empty. The vertices stay in place: old indices remain good and new
  // vertices follow them.
  asideFaces_.swap(mesh_.faces);
  asideFlags_.swap(mesh_.edgeVisibility);
  mesh_.faces.clear();
  mesh_.edgeVisibility.clear();
  mesh_.faces.reserve(asideFaces_.size());
  Triangle t;
  while (next(t)) shade(t);
}

// The work stack's last triangle, else the last one set aside (one with a corner that is no
// vertex is passed over).
bool Shader::next(Triangle& t) {
  // Pieces of a split go before untouched faces, so one input triangle is finished before the next
  // is begun and the stack stays short.
  if (!stack_.empty()) {
    t = stack_.back();
    stack_.pop_back();
    return true;
  }
  while (asideFaces_.size() >= 4) {
    const std::size_t base = asideFaces_.size() - 4;
    t.q = {asideFaces_[base + 1], asideFaces_[base + 2], asideFaces_[base + 3]};
    // Faces step back by 4 and flags by 3; run has checked that the two lengths agree, so this
    // cannot fall below zero.
    const std::size_t flags = asideFlags_.size() - 3;
    t.f = {asideFlags_[flags], asideFlags_[flags + 1], asideFlags_[flags + 2]};
    asideFaces_.resize(base);
    asideFlags_.resize(flags);
    const auto count = std::int32_t(mesh_.vertices.size());
    if (std::all_of(t.q.begin(), t.q.end(), [&](std::int32_t i) { return i >= 0 && i < count; })) return true;
  }
  return false;
}

void Shader::emit(const Triangle& t) {
  mesh_.faces.insert(mesh_.faces.end(), {3, t.q[0], t.q[1], t.q[2]});
  mesh_.edgeVisibility.insert(mesh_.edgeVisibility.end(), t.f.begin(), t.f.end());
}

// Adds point and colour together, which keeps colors_ at one entry per vertex. The push may move
// the vertex storage, so a reference got from at() must not be used after a call.
std::int32_t Shader::addVertex(const QvGePoint3d& p, std::uint32_t color) {
  mesh_.vertices.push_back(p);
  colors_.push_back(color);
  return std::int32_t(mesh_.vertices.size() - 1);
}

bool Shader::anyLonger(const Triangle& t) const {
  for (int k = 0; k < 3; ++k)
    if (edgeLength(t, k) > deviation_) return true;
  return false;
}

// Samples the gradient at the three edge midpoints and picks the split by the number of marked
// edges: one cuts the triangle in two, two in three, or in six at an obtuse corner, and three in
// six.
void Shader::shade(const Triangle& t) {
  std::array<QvGePoint3d, 3> mid;
  std::array<std::uint32_t, 3> midColor;
  std::array<bool, 3> marked{};
  int count = 0;
  for (int k = 0; k < 3; ++k) {
    const QvGePoint3d& a = at(t.q[k]);
    const QvGePoint3d& b = at(t.q[(k + 1) % 3]);
    mid[k] = QvGePoint3d((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    midColor[k] = colorAt(mid[k]);
    const std::uint32_t ca = colors_[std::size_t(t.q[k])], cb = colors_[std::size_t(t.q[(k + 1) % 3])];
    // The first test catches a gradient that bends between the corners, the second a step too wide
    // even for an even blend. For greys the weights add to 100, so 17 levels apart gives 28900 and
    // passes, while 18 gives 32400 and is marked; an even run from black to white is halved four
    // times, to about 16 levels.
    marked[k] = difference(midColor[k], average(ca, cb)) > 3000 || difference(ca, cb) > 30000;
    count += marked[k] ? 1 : 0;
  }
  // Written as a negation so that a length that is not a number drops the triangle too.
  if (!(edgeLength(t, 0) >= 1e-6)) return;
  const QvGePoint3d &q0 = at(t.q[0]), &q1 = at(t.q[1]), &q2 = at(t.q[2]);
  const QvGeVector3d along = q1 - q0, across = q2 - q0;
  // The cross product's length is base times height, so this asks whether corner 2 lies within
  // 1e-6 of the line through edge 0, whatever that edge's length.
  const bool onLine = along.cross(across).length() <= 1e-6 * along.length();
  // Splitting a flat triangle would give more flat ones. One whose edges all blend well goes on
  // and is emitted.
  if (count > 0 && onLine) return;
  // Past the bound nothing more is split: what is left is drawn as it is.
  if (count == 0 || made_ >= kMostSplits) return emit(t);
  ++made_;
  if (count == 1) {
    const int e = marked[0] ? 0 : marked[1] ? 1 : 2;
    return splitOne(t, e, mid, midColor);
  }
  if (count == 2) return splitTwo(t, marked, mid, midColor);
  splitThree(t, mid, midColor);
}

void Shader::splitOne(const Triangle& t, int e, const std::array<QvGePoint3d, 3>& mid,
                      const std::array<std::uint32_t, 3>& midColor) {
  if (!(edgeLength(t, e) > deviation_)) return;
  const int e1 = (e + 1) % 3, o = (e + 2) % 3;
  const std::int32_t m = addVertex(mid[e], midColor[e]);
  // The cut from m to the opposite corner is new, so its flag is 0 in both pieces, and both halves
  // of edge e keep the flag of the whole.
  stack_.push_back({{m, t.q[o], t.q[e]}, {0, t.f[o], t.f[e]}});
  stack_.push_back({{m, t.q[e1], t.q[o]}, {t.f[e], t.f[e1], 0}});
}

void Shader::splitTwo(Triangle t, std::array<bool, 3> marked, std::array<QvGePoint3d, 3> mid,
                      std::array<std::uint32_t, 3> midColor) {
  // The corner both marked edges share: the end of the first, the start of the second.
  const int first = marked[0] && marked[2] ? 2 : marked[0] ? 0 : 1;
  // With edges 0 and 2 marked, first is 2 and the shared corner is 0; with 0 and 1 it is corner 1,
  // with 1 and 2 corner 2.
  const int shared = (first + 1) % 3;
  const QvGeVector3d a = at(t.q[first]) - at(t.q[shared]);
  const QvGeVector3d b = at(t.q[(shared + 1) % 3]) - at(t.q[shared]);
  // An obtuse shared corner takes the six-way split instead, which also uses the midpoint of the
  // unmarked edge. This comes before the renumbering, while t and mid still have their original
  // order.
  if (a.dot(b) < 0.0) return splitThree(t, mid, midColor);
  if (marked[0] && marked[2]) {
    // Renumbered from the second corner, the marked edges become 1 and 2.
    std::rotate(t.q.begin(), t.q.begin() + 1, t.q.end());
    // Flags, midpoints, colours and marks turn together with the corners, or edge k would no
    // longer mean the same edge in each of them.
    std::rotate(t.f.begin(), t.f.begin() + 1, t.f.end());
    std::rotate(mid.begin(), mid.begin() + 1, mid.end());
    std::rotate(midColor.begin(), midColor.begin() + 1, midColor.end());
    std::rotate(marked.begin(), marked.begin() + 1, marked.end());
  }
  // The marked edges are now neighbours, e0 then e1, and big is the unmarked one. The shared
  // corner q[e1] is cut off by m0 to m1, and the four-sided rest is cut from q[e0] to m1.
  const int e0 = marked[0] ? 0 : 1, e1 = e0 + 1, big = (e0 + 2) % 3;
  const std::int32_t m0 = addVertex(mid[e0], midColor[e0]);
  const std::int32_t m1 = addVertex(mid[e1], midColor[e1]);
  stack_.push_back({{t.q[e0], m0, m1}, {t.f[e0], 0, 0}});
  stack_.push_back({{t.q[e1], m1, m0}, {t.f[e1], 0, t.f[e0]}});
  stack_.push_back({{t.q[big], t.q[e0], m1}, {t.f[big], 0, t.f[e1]}});
}

void Shader::splitThree(const Triangle& t, const std::array<QvGePoint3d, 3>& mid,
                        const std::array<std::uint32_t, 3>& midColor) {
  if (!anyLonger(t)) return;
  std::array<std::int32_t, 3> m;
  for (int k = 0; k < 3; ++k) m[k] = addVertex(mid[k], midColor[k]);
  // Bound after the midpoints are added, since those pushes may move the vertices, and last used
  // before the centre is added.
  const QvGePoint3d& q0 = at(t.q[0]);
  // mid[1] faces corner 0, so two thirds of the way to it is the centroid. Corners (0,0), (6,0)
  // and (0,6) give mid[1] = (3,3) and g = (2,2).
  const QvGePoint3d g = q0 + (mid[1] - q0) * (2.0 / 3.0);
  const std::int32_t centre = addVertex(g, colorAt(g));
  for (int k = 0; k < 3; ++k) {
    // Edge before ends at corner k, so the two triangles at k take the near halves of edges k and
    // before, with the flags of those edges.
    const int before = (k + 2) % 3;
    stack_.push_back({{t.q[k], m[k], centre}, {t.f[k], 0, 0}});
    stack_.push_back({{t.q[k], m[before], centre}, {t.f[before], 0, 0}});
  }
}

}  // namespace

QvGeHatchGradientKind qvGeHatchGradientKind(const QvString& name, bool& inverted) {
  std::u16string_view text(name.c_str(), std::size_t(name.length()));
  inverted = text.starts_with(u"INV");
  // "INVLINEAR" becomes "LINEAR" with inverted set. inverted is written for an unknown name as
  // well.
  if (inverted) text.remove_prefix(3);
  constexpr std::pair<std::u16string_view, QvGeHatchGradientKind> kinds[] = {
      {u"SPHERICAL", QvGeHatchGradientKind::kSpherical}, {u"HEMISPHERICAL", QvGeHatchGradientKind::kHemispherical},
      {u"CURVED", QvGeHatchGradientKind::kCurved},       {u"LINEAR", QvGeHatchGradientKind::kLinear},
      {u"CYLINDER", QvGeHatchGradientKind::kCylinder}};
  for (const auto& [known, kind] : kinds)
    if (text == known) return kind;
  return QvGeHatchGradientKind::kUnknown;
}

double QvGeHatchGradient::valueAt(const QvGePoint2d& p) const {
  const double w = high.x - low.x, h = high.y - low.y;
  const QvGePoint2d c(low.x + w / 2, low.y + h / 2);
  const double a = angle, s = shift;
  QvGePoint2d turnedBack = p;
  // Turning the point back by the angle lets the straight kinds below measure along the box's own
  // axes.
  turnedBack.rotateAbout(-a, c);
  double t = 0.0;
  switch (kind) {
    case QvGeHatchGradientKind::kSpherical: {
      const double r = (1 + 0.25 * std::sin(2 * a)) * std::max(w, h) / 2;
      // Moving the point by u equals moving the centre by -u. The value is 1 at that centre and
      // falls to 0 at distance r.
      const QvGeVector2d u = turned(QvGeVector2d(s / 2, -s / 2), a) * r;
      const QvGePoint2d moved(p.x + u.x, p.y + u.y);
      t = std::sin((r - distance(c, moved)) / r * kHalfPi);
      break;
    }
    case QvGeHatchGradientKind::kHemispherical: {
      const double d = (w + h) / 2;
      // The peak is the middle of the box's lower side, turned by the angle, when there is no
      // shift. With a shift it lies d / 2 from the centre towards angle - 135 degrees; the size of
      // the shift plays no part.
      const QvGeVector2d u =
          std::abs(s) <= 1e-10
              ? turned(QvGeVector2d(0, -h / 2), a)
              : QvGeVector2d(std::cos(a - 3 * std::numbers::pi / 4), std::sin(a - 3 * std::numbers::pi / 4)) * (d / 2);
      t = std::sin((d - distance(QvGePoint2d(c.x + u.x, c.y + u.y), p)) / d * kHalfPi);
      break;
    }
    case QvGeHatchGradientKind::kCurved:
      t = (h - (turnedBack.y - low.y)) / h;
      break;
    case QvGeHatchGradientKind::kLinear:
      t = (turnedBack.x + s * w / 4 - low.x) / w;
      break;
    case QvGeHatchGradientKind::kCylinder: {
      const double x = turnedBack.x + s * w / 4, d = w / 2;
      // The two sides get different widths so that the value still reaches 0 on both box edges.
      // Unturned with s = 1, the peak moves left by w / 4, leaving w / 4 on its left (d * 0.5) and
      // 3w / 4 on its right (d * 1.5).
      const double k = x >= c.x ? 1 + s / 2 : 1 - s / 2;
      t = std::sin((1 - std::abs(x - c.x) / (d * k)) * kHalfPi);
      break;
    }
    case QvGeHatchGradientKind::kUnknown:
      break;
  }
  // The negated test also catches NaN, which a box of no width or height can give through 0 / 0.
  t = !(t > 0.0) ? 0.0 : std::min(t, 1.0);
  return inverted ? 1.0 - t : t;
}

std::uint32_t QvGeHatchGradient::colorAt(const QvGePoint2d& p) const {
  const double t = valueAt(p);
  int c[3];
  // t lies in 0 to 1, so the result stays within a byte. Halfway between 0 and 255 gives 127.
  for (int k = 0; k < 3; ++k) c[k] = int(std::floor(t * ends[1][k] + (1 - t) * ends[0][k]));
  return wordOf(c[0], c[1], c[2]);
}

void QvGeHatchGradient::spanMesh(const QvGeHatchFillMesh& mesh) {
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    const QvGePoint2d p(mesh.vertices[i].x, mesh.vertices[i].y);
    // Starting from the first vertex forgets any earlier box; a mesh without vertices leaves the
    // box as it was.
    if (i == 0) low = high = p;
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }
}

void qvGeShadeHatchGradient(const QvGeHatchGradient& gradient, double deviation, QvGeHatchFillMesh& mesh,
                          std::vector<std::uint32_t>& colors) {
  Shader(gradient, deviation, mesh, colors).run();
}
