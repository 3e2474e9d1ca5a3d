// Row filters for the header tables: QV_IF_SETTER(CHECK, ...) keeps its text for a row whose
// variable has a setter and drops it for the rows checked NoSetter.
#pragma once

#define QV_IF_SETTER(CHECK, ...) QV_IF_SETTER_##CHECK(__VA_ARGS__)
#define QV_IF_SETTER_NoSetter(...)
#define QV_IF_SETTER_None(...) __VA_ARGS__
#define QV_IF_SETTER_NanIgnored(...) __VA_ARGS__
#define QV_IF_SETTER_Range(...) __VA_ARGS__
#define QV_IF_SETTER_RealRange(...) __VA_ARGS__
#define QV_IF_SETTER_Positive(...) __VA_ARGS__
#define QV_IF_SETTER_NotNegative(...) __VA_ARGS__
#define QV_IF_SETTER_PdMode(...) __VA_ARGS__
#define QV_IF_SETTER_LineWeight(...) __VA_ARGS__
#define QV_IF_SETTER_TableRecord(...) __VA_ARGS__
#define QV_IF_SETTER_TableRecordOrNull(...) __VA_ARGS__
#define QV_IF_SETTER_DictEntry(...) __VA_ARGS__
#define QV_IF_SETTER_DictEntryOrNull(...) __VA_ARGS__
#define QV_IF_SETTER_Layout(...) __VA_ARGS__
#define QV_IF_SETTER_AnnoScale(...) __VA_ARGS__
