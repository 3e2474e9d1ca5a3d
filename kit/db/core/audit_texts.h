// Message-table rows the audits of objects, tables, records and dictionaries print
// (kit/rx/messages.def).
#pragma once

#include "kit/rx/result_codes.h"

inline constexpr QvResultCode kQvAuditLayerZeroMissingText = 457;  // "Layer 0 missing"
inline constexpr QvResultCode kQvAuditLayerZeroIndexText = 458;    // "... invalid index %d"
inline constexpr QvResultCode kQvAuditRegAppMissingText = 462;   // "RegApp ACAD missing"
inline constexpr QvResultCode kQvAuditRegAppIndexText = 463;     // "... invalid index %d"
inline constexpr QvResultCode kQvAuditNotText = 485;             // "Not %d"
inline constexpr QvResultCode kQvAuditNotInRangeText = 490;      // "Not %d..%d"
inline constexpr QvResultCode kQvAuditInvalidText = 495;         // "Invalid"
inline constexpr QvResultCode kQvAuditSetToText = 501;           // "Set to %d"
inline constexpr QvResultCode kQvAuditCreatedText = 513;         // "Created"
inline constexpr QvResultCode kQvAuditRemovedText = 514;         // "Removed"
inline constexpr QvResultCode kQvAuditMergeStyleText = 543;      // "... (merge) flag (%d)"
inline constexpr QvResultCode kQvAuditEntryObjectText = 675;     // "Entry object %ls"
inline constexpr QvResultCode kQvAuditNotRealText = 484;  // "Not %g"
inline constexpr QvResultCode kQvAuditNotPositiveText = 486;  // "Not >0"
inline constexpr QvResultCode kQvAuditNotInRealRangeText = 491;  // "Not %g..%g"
inline constexpr QvResultCode kQvAuditSetToRealText = 500;  // "Set to %g"
inline constexpr QvResultCode kQvAuditSetToNameText = 502;  // "Set to %ls"
inline constexpr QvResultCode kQvAuditSetToDefaultLinetypeText = 506;  // "Set to default linetype \"%ls\""
inline constexpr QvResultCode kQvAuditSetToNullText = 511;  // "Set to Null"
inline constexpr QvResultCode kQvAuditColorIndexText = 519;  // "Color index %d"
inline constexpr QvResultCode kQvAuditColorIndexRule = 522;  // "Not 1..255"
inline constexpr QvResultCode kQvAuditNameText = 524;  // "%ls"
inline constexpr QvResultCode kQvAuditLinetypeIdText = 530;  // "LinetypeId %ls"
