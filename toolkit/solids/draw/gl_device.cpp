/*
 * Gives the device calls do-nothing defaults, so that a device overrides only what its output
 * needs. With the default hint, the NURBS sampler cuts an order 4 curve of 4 control points into
 * 30 segments.
 */
#include "toolkit/solids/draw/gl_device.h"

void GL_Device::drawCurve(const c_Ellipse&, double, double, GL_Renderer&) {}
bool GL_Device::drawNURBSCurve(const c_NURBSCurve&, GL_Renderer&) { return false; }
void GL_Device::begin(int) {}
void GL_Device::end() {}
void GL_Device::vertex(double, double, double) {}
void GL_Device::color3f(float, float, float) {}
void GL_Device::setColor(const double*) {}
void GL_Device::pushMatrix() {}
void GL_Device::popMatrix() {}
void GL_Device::multMatrix(const double*) {}
void GL_Device::pushAttributes(int) {}
void GL_Device::popAttributes() {}
void GL_Device::newList(int, int) {}
int GL_Device::endList() { return 0; }
int GL_Device::segmentsHint() { return 10; }
