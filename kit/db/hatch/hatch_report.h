// How the hatch's readers report damage they repair or pass over: to the filer's audit record
// when it has one (one error found and fixed), else as a warning naming the hatch.
#pragma once

#include "kit/rx/result_codes.h"

class QvDbFiler;
class QvDbObject;

// The value text of valueCode with validation "Invalid" and the default text of fixCode.
void qvReportHatchProblem(QvDbObject* hatch, QvDbFiler* filer, QvResultCode valueCode, QvResultCode fixCode);
