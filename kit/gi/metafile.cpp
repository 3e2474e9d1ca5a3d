/*
 * Gives QvGiMetafile its run-time class members, with QvRxObject as parent.
 */
#include "kit/gi/metafile.h"

#include "kit/gi/core_class_members.h"

QV_GI_CORE_CLASS_MEMBERS(QvGiMetafile, QvGiMetafile, QvRxObject)
