// The output device of hctDrawSatSolid: hands the renderer's primitives to the request's
// procedures, mapping every vertex through the matrix stack (the bodies' transforms).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/solids/draw/gl_device.h"

struct HctSatDrawRequest;

class GL_RequestDevice : public GL_Device {
 public:
  // warn: called once with a line when the vertex budget is spent.
  GL_RequestDevice(const HctSatDrawRequest& request, int64_t vertexBudget,
                   void (*warn)(const std::string& text, const HctSatDrawRequest& request));

  void drawCurve(const c_Ellipse& ellipse, double start, double end, GL_Renderer& renderer) override;
  bool drawNURBSCurve(const c_NURBSCurve& curve, GL_Renderer& renderer) override;
  void begin(int kind) override;
  void end() override;
  // The vertex mapped by the current matrix; dropped once the budget is spent.
  void vertex(double x, double y, double z) override;
  void pushMatrix() override;
  void popMatrix() override;
  // The transform is applied before the current matrix: b -> s (b.x R1 + b.y R2 + b.z R3) + T.
  void multMatrix(const double* m) override;
  int segmentsHint() override;
  bool exhausted() const override { return spent_; }

 private:
  // v -> v A + t (row vector times A).
  struct Affine {
    double a[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double t[3] = {0, 0, 0};
  };

  const HctSatDrawRequest& request_;
  void (*warn_)(const std::string& text, const HctSatDrawRequest& request);
  int64_t budget_;
  int64_t sent_ = 0;
  bool spent_ = false;
  Affine current_;
  std::vector<Affine> saved_;
};
