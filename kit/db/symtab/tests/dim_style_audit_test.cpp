// The dimension style record's own audit: DIMLFAC 0.0 reported, and repaired when fixing.
#include "kit/db/symtab/tests/dim_style_fixture.h"
#include "kit/db/symtab/tests/symtab_audit_log.h"

TEST_F(DimstyleRecord, AuditReportsALengthFactorOfZeroAndRepairsItWhenFixing) {
  struct Case {
    double factor;
    bool fix;
    int found, fixed;
    double after;
  };
  for (const Case& c : {Case{0.0, false, 1, 0, 0.0}, Case{0.0, true, 1, 1, 1.0}, Case{-2.0, true, 0, 0, -2.0},
                        Case{0.5, true, 0, 0, 0.5}}) {
    const auto style = dimstyleNew();
    style->assignDIMLFAC(c.factor);
    SymtabAuditLog audit(c.fix);
    style->dimStyleImpl()->audit(style.get(), &audit);
    EXPECT_EQ(audit.numErrors(), c.found) << c.factor << c.fix;
    EXPECT_EQ(audit.numFixes(), c.fixed) << c.factor << c.fix;
    EXPECT_EQ(style->valueDIMLFAC(), c.after) << c.factor << c.fix;
    if (c.found == 0) continue;
    EXPECT_EQ(audit.lines, std::vector<std::string>{"QvDbDimStyleTableRecord: Dimlfac -> Set to 1"});
  }
}
