// make_protected_drawing OUT.dwg: writes a new drawing as a protected 2004 DWG (its sections
// encrypted with the password "secret" through the tests' trivial cipher) for the program's
// tests of drawings it cannot open. Exit 0 when written, 1 when not, 2 for a usage error.
#include <cstdio>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/module/tests/xor_test_crypt.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/error.h"
#include "kit/rx/file_path.h"

namespace {

constexpr std::int32_t kDwg2004 = 25;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: make_protected_drawing OUT.dwg\n", stderr);
    return 2;
  }
  try {
    QvKitHostSession session;
    session.start();
    {
      QvXorTestCryptScope cipher;
      QvDbDatabasePtr database = qvCreateDatabase(session.hostServices(), true, 0);
      QvDwgSecurityData& security = database->databaseImpl()->fileValues.security;
      security.flags = 1;
      security.password = u"secret";
      security.providerName = u"Tests";
      session.writeReplacing(*database, qvPathFromUtf8(argv[1]), kDwg2004);
    }
    session.stop();
  } catch (const QvError& error) {
    std::fprintf(stderr, "make_protected_drawing: %s\n", qvPathToUtf8(error.description()).c_str());
    return 1;
  }
  return 0;
}
