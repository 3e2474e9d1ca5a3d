// The start of the programs: the command line run with the dialogs a program has.
//
// The converter is two programs. mireval runs the command line and links no windowing
// library, so that a conversion never loads one; when a dialog is asked for it starts the
// dialog program beside it (kDialogProgramName) in its own place, with the same arguments.
// The dialog program is the same command line with the Qt dialogs.
#pragma once

#include <functional>
#include <memory>

#include "frontend/convert/drawing_source.h"
#include "frontend/convert/kit_resave.h"
#include "frontend/convert/message_sink.h"
#include "frontend/settings/converter_settings.h"

// The file name of the dialog program, in the folder of mireval.
inline constexpr const char* kDialogProgramName = "mireval-dialogs";

// The dialogs of a program: the main dialog (returns the exit status) and the options
// dialog (returns true after OK).
struct ProgramDialogs {
  std::function<int(int& argc, char** argv, DrawingSource& source, KitOperations& kit,
                    bool chinese)>
      main;
  std::function<bool(int& argc, char** argv, CConverterSettings& settings, bool chinese)>
      options;
};

// Makes the drawing kit a program re-saves with; only a program's main picks it.
using KitFactory = std::function<std::unique_ptr<KitOperations>()>;

// Runs the program for argv with the stop-signal handlers, the toolkit drawing source, the kit
// makeKit makes and the user's settings; returns the exit status.
int RunProgram(int argc, char** argv, const ProgramDialogs& dialogs, const KitFactory& makeKit);

// Ends the process with status once the standard streams are written out, without running
// the destructors of static objects: they only free memory, which the system takes back
// anyway, and their code, spread over the whole program, would be mapped page by page at the
// end of every run. Sanitizer builds run their leak check first, as at a plain end.
[[noreturn]] void EndProgram(int status);

// Runs run and answers its status. Memory running out anywhere in it ends it with
// kExitFailure and "The conversion stopped: out of memory." through sink, the documents it was
// writing discarded as it unwinds (no part of a PDF is left).
int RunGuardingMemory(MessageSink& sink, const std::function<int()>& run);

// Starts the dialog program in this process's place with argv. A stop asked for before
// (StopRequested) starts nothing and returns: the dialog counts as closed by the user. A
// stop that arrives while the program is being started is held back until the dialog
// program handles stops, which then closes its dialog. When the program cannot be started,
// the reason is shown on stderr and the process ends with kExitFailure.
void ExecDialogProgram(char** argv);
