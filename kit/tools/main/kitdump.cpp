// kitdump: prints a drawing read by the kit in hctdump's canonical text, so that the two
// dumps compare with diff.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/error.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/file_path.h"
#include "kit/rx/raise.h"
#include "kit/tools/header_dump.h"
#include "kit/tools/out_of_memory.h"
#include "kit/tools/record_dump.h"
#include "kit/tools/standard_output.h"

namespace {

constexpr const char* kUsage =
    "Usage: kitdump --default-header [--variables LIST]\n"
    "       kitdump FILE [--variables LIST] [--all]\n"
    "Prints a drawing as the kit reads it, in hctdump's canonical text: header variables,\n"
    "classes, table records, objects.\n"
    "  --default-header    the header sections of a new database\n"
    "  --variables LIST    only the header variables LIST names, one a line as\n"
    "                      `hctdump --header-variables` prints them\n"
    "  --all               every group of each record's DXF filing, not only hctdump's\n";

struct Arguments {
  std::string file;  // empty: the default header
  std::string variables;
  bool all = false;
};

// Reads the command line; false after printing why it is wrong.
bool parseArguments(int argc, char** argv, Arguments* arguments) {
  bool defaultHeader = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--default-header") {
      defaultHeader = true;
    } else if (argument == "--all") {
      arguments->all = true;
    } else if (argument == "--variables" && i + 1 < argc) {
      arguments->variables = argv[++i];
    } else if (argument.empty() || argument[0] == '-' || !arguments->file.empty()) {
      std::fprintf(stderr, "kitdump: unexpected argument %s\n", argument.c_str());
      return false;
    } else {
      arguments->file = argument;
    }
  }
  return defaultHeader != !arguments->file.empty();
}

// The database of the drawing file (its objects load when opened), or with an empty path a
// new one, of the started kit.
QvSmartPtr<QvDbDatabase> openDatabase(QvKitHostSession& session, const std::string& path) {
  QvDbHostAppServices* services = session.hostServices();
  QvRxObjectPtr made = path.empty() ? services->createDatabase(false, 0)
                                    : services->readDrawingFile(qvPathFromUtf8(path), false, true,
                                                                kQvShareDenyNone, QvString());
  auto database = QvSmartPtr<QvDbDatabase>::cast(made.get());
  made.release();
  if (database.isNull()) qvRaise(eQvNotThatKindOfClass);
  return database;
}

int run(const Arguments& arguments) {
  std::set<std::string> variables;
  if (!arguments.variables.empty()) {
    std::ifstream list(arguments.variables);
    if (!list) {
      std::fprintf(stderr, "kitdump: %s: cannot read the variable list\n", arguments.variables.c_str());
      return 1;
    }
    variables = qvReadHeaderVariableList(list);
  }
  const std::set<std::string>* only = arguments.variables.empty() ? nullptr : &variables;
  try {
    QvKitHostSession session;
    session.start();
    QvSmartPtr<QvDbDatabase> database = openDatabase(session, arguments.file);
    qvDumpHeader(*database, only, std::cout);
    if (!arguments.file.empty()) {
      QvDumpSectionOptions options;
      options.all = arguments.all;
      qvDumpClasses(*database, std::cout);
      qvDumpTables(*database, options, std::cout);
      // The objects are taken before the blocks' entities load: a dictionary lists its entries
      // of classes not built only while they are not loaded (once loaded they count as erased).
      std::ostringstream objects;
      qvDumpObjects(*database, options, objects);
      qvDumpBlocks(*database, options, std::cout);
      std::cout << objects.str();
    }
    database.release();
    session.stop();
  } catch (const QvError& error) {
    const std::string reason = qvPathToUtf8(error.description());
    if (arguments.file.empty()) {
      std::fprintf(stderr, "kitdump: %s\n", reason.c_str());
    } else {
      std::fprintf(stderr, "kitdump: %s: %s\n", arguments.file.c_str(), reason.c_str());
    }
    return 1;
  }
  return qvFinishStandardOutput("kitdump", 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Arguments arguments;
  if (!parseArguments(argc, argv, &arguments)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return qvRunWithMemoryGuard("kitdump", arguments.file, [&] { return run(arguments); });
}
