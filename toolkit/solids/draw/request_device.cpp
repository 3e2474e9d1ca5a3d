/*
 * Passes the renderer's output to the procedures of a draw request, taking each vertex through the
 * current matrix first. Curves go to the sampler, which calls back into begin, vertex and end
 * here. The vertex budget is shared by all strips, and once it is spent further vertices are
 * dropped.
 */
#include "toolkit/solids/draw/request_device.h"

#include "toolkit/solids/draw/nurbs_sampler.h"
#include "toolkit/solids/draw/sat_draw.h"

GL_RequestDevice::GL_RequestDevice(const HctSatDrawRequest& request, int64_t vertexBudget,
                                   void (*warn)(const std::string&, const HctSatDrawRequest&))
    : request_(request), warn_(warn), budget_(vertexBudget) {}

void GL_RequestDevice::drawCurve(const c_Ellipse& ellipse, double start, double end, GL_Renderer&) {
  glDrawEllipseArc(*this, ellipse, start, end);
}

bool GL_RequestDevice::drawNURBSCurve(const c_NURBSCurve& curve, GL_Renderer&) {
  glDrawNURBSCurve(*this, curve);
  return true;
}

void GL_RequestDevice::begin(int kind) {
  if (request_.beginPrimitive) request_.beginPrimitive(kind, request_.userData);
}

void GL_RequestDevice::end() {
  if (request_.endPrimitive) request_.endPrimitive(request_.userData);
}

void GL_RequestDevice::vertex(double x, double y, double z) {
  if (spent_) return;
  // With a budget of 3, three vertices go out and the fourth sets spent_ and warns. Later ones
  // return at the top, so the warning comes once.
  if (sent_ >= budget_) {
    spent_ = true;
    if (warn_) {
      warn_("a body needs more than " + std::to_string(budget_) + " vertices; the rest is not drawn",
            request_);
    }
    return;
  }
  ++sent_;
  const Affine& m = current_;
  const double out[3] = {x * m.a[0][0] + y * m.a[1][0] + z * m.a[2][0] + m.t[0],
                         x * m.a[0][1] + y * m.a[1][1] + z * m.a[2][1] + m.t[1],
                         x * m.a[0][2] + y * m.a[1][2] + z * m.a[2][2] + m.t[2]};
  if (request_.addVertex) request_.addVertex(out[0], out[1], out[2], request_.userData);
}

void GL_RequestDevice::pushMatrix() { saved_.push_back(current_); }

void GL_RequestDevice::popMatrix() {
  // A pop without a matching push leaves the matrix as it is.
  if (saved_.empty()) return;
  current_ = saved_.back();
  saved_.pop_back();
}

void GL_RequestDevice::multMatrix(const double* m) {
  Affine applied;
  // The scale multiplies the 3 x 3 part but not the translation: scale 2 with an identity part and
  // translation (5, 0, 0) takes (1, 0, 0) to (7, 0, 0).
  const double scale = m[15];
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) applied.a[row][column] = scale * m[4 * row + column];
    applied.t[row] = m[12 + row];
  }
  // v -> (v A1 + t1) A0 + t0 = v (A1 A0) + (t1 A0 + t0).
  Affine product;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += applied.a[row][k] * current_.a[k][column];
      product.a[row][column] = sum;
    }
  }
  // The new translation passes through the current 3 x 3 part: if that doubles lengths and t0 is
  // (1, 0, 0), a t1 of (5, 0, 0) gives (11, 0, 0).
  for (int column = 0; column < 3; ++column) {
    double sum = current_.t[column];
    for (int k = 0; k < 3; ++k) sum += applied.t[k] * current_.a[k][column];
    product.t[column] = sum;
  }
  current_ = product;
}

int GL_RequestDevice::segmentsHint() { return request_.curveSegments; }
