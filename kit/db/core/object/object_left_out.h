// Telling the host of a drawing that a save leaves one of its objects out.
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/rx/result_codes.h"

// Tells the host of object's drawing that the save leaves it out, in the words of message, a
// kit message of two texts: the object's DXF record name and its handle. Nothing without host
// services or for an object not in a drawing.
void qvTellObjectLeftOut(const QvDbObject& object, QvResultCode message);
