// An audit record for the tests that keeps its lines as "object: value -> default" and the
// rules broken apart.
#pragma once

#include <string>
#include <vector>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/symtab/tests/symtab_fixture.h"

class SymtabAuditLog : public QvAuditInfo {
 public:
  explicit SymtabAuditLog(bool fix = false) { setFixErrors(fix); }
  void printError(const QvString& name, const QvString& value, const QvString& validation,
                  const QvString& defaultValue) override {
    lines.push_back(symtabNarrow(name) + ": " + symtabNarrow(value) + " -> " +
                    symtabNarrow(defaultValue));
    rules.push_back(symtabNarrow(validation));
  }
  std::vector<std::string> lines;
  std::vector<std::string> rules;
};
