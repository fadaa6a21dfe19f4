#pragma once
// The commands of veyla-cli. Each writes its results to standard output, its failures
// as lines "veyla-cli: FILE: cause" to standard error, and returns the exit status.

#include "cli/arguments.h"
#include "cli/report.h"

namespace veyla::cli {

// One record per file (see check_record.h): the FILEs in order, with -r the files found in
// the folders among them; a motion photo is named as such. The files are examined by a few
// threads and the records written in that order as they complete. kExitFile when any file or
// folder could not be examined or standard output could not be written (then it stops).
// check_command.cpp.
ExitStatus RunCheck(const Options& options);

// Appends one block for the message, as the window's hide does. A motion photo is refused
// (kExitUsage, unchanged) unless --force is given.
ExitStatus RunHide(const Options& options);

// Prints the message of the last block (as UTF-8 up to its first zero byte, then a line
// break; with --raw every decrypted byte and nothing else).
ExitStatus RunRead(const Options& options);

// One line per block, newest first (place, length, password flag, and with a password the
// message each block opens to), then where the walk stopped. list_command.cpp.
ExitStatus RunList(const Options& options);

// Cuts off the torn tail an interrupted hide left, when its record proves it; refuses
// (kExitUnproven), changing nothing, otherwise. repair_command.cpp.
ExitStatus RunRepair(const Options& options);

// Takes the newest block (with --all every block) off the end of the file, leaving it as it was
// before those hides; quiet on success. kExitNoMessage, changing nothing, when the file does not
// end in a whole block. strip_command.cpp.
ExitStatus RunStrip(const Options& options);

}  // namespace veyla::cli
