#include "frontend/app/program_main.h"

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/processor/leak_checks.h"
#include "frontend/app/command_line.h"
#include "frontend/convert/message_sink.h"
#include "frontend/convert/stop_signals.h"
#include "frontend/fonts/file_search.h"

#ifdef MIREVAL_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The heap's settings for a run, which frees what one step made in long runs (a closed
// drawing, its lists and records) before the next step asks for as much again.
void SetHeapForRuns() {
#if defined(__GLIBC__)
  // A page the system has not yet handed to the program costs far more at its first touch
  // than one used before. Blocks up to 4 MB come from the heap rather than each from a mapping
  // of its own, new pages at every use and returned when freed, and up to 8 MB free at the
  // heap's top is kept instead of being handed back.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 8 << 20);
  // A small block freed while its size's per-thread cache is full goes straight back into the
  // heap's free lists, merged with its free neighbours, instead of waiting in a fast bin, which
  // every free of a large block or request for one would otherwise sweep first.
  mallopt(M_MXFAST, 0);
  // The heap grows by 1 MB beyond each request that finds no room, not 128 KB: a run growing
  // to some 15 MB asks the system for heap 8 times instead of 33. A page becomes resident only
  // at its first touch, so the resident memory stays what the run uses.
  mallopt(M_TOP_PAD, 1 << 20);
#endif
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramDialogs& dialogs, const KitFactory& makeKit) {
  SetHeapForRuns();
  // A stopped run discards what it was writing instead of leaving a broken PDF behind.
  InstallStopSignalHandlers();
  // A file size limit fails the document being written, as a full disk does.
  IgnoreFileSizeLimitSignal();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  StderrMessageSink sink;
  const std::unique_ptr<DrawingSource> source = MakeToolkitDrawingSource();
  const std::unique_ptr<KitOperations> kit = makeKit();
  const bool chinese = IsChineseLocale();
  CConverterSettings& settings = CConverterSettings::Instance();
  CommandLineEnvironment env{sink, std::cout, *source, *kit, settings, chinese, HasGraphicalDisplay(),
                             [&] { return dialogs.main(argc, argv, *source, *kit, chinese); },
                             [&] { return dialogs.options(argc, argv, settings, chinese); }};
  return RunGuardingMemory(sink, [&] { return RunCommandLine(args, env); });
}

void EndProgram(int status) {
  std::cout.flush();
  std::clog.flush();
  std::fflush(nullptr);
#ifdef MIREVAL_LEAK_CHECKS
  __lsan_do_leak_check();
#endif
  _exit(status);
}

int RunGuardingMemory(MessageSink& sink, const std::function<int()>& run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    // The documents being written were discarded as the run unwound; what they held is free.
    sink.Show(MessageKind::Error, kMessageCaption, "The conversion stopped: out of memory.");
    return kExitFailure;
  }
}

void ExecDialogProgram(char** argv) {
  // The program beside this one, never one found through PATH.
  const std::string folder = ProgramFolder();
  const std::string program = (std::filesystem::path(folder) / kDialogProgramName).string();
  HoldStopSignals(true);
  if (StopRequested()) {
    HoldStopSignals(false);
    return;
  }
  if (!folder.empty()) {
    std::vector<char*> arguments{const_cast<char*>(program.c_str())};
    for (char** arg = argv + 1; *argv != nullptr && *arg != nullptr; ++arg) arguments.push_back(*arg);
    arguments.push_back(nullptr);
    std::cout.flush();
    execv(program.c_str(), arguments.data());
  }
  const std::string reason = folder.empty() ? "the program's folder is not known" : std::strerror(errno);
  HoldStopSignals(false);
  StderrMessageSink().Show(MessageKind::Error, kMessageCaption,
                           "The dialogs cannot be started: " + program + ": " + reason);
  std::exit(kExitFailure);
}
