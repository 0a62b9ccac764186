#pragma once

#include <ostream>

#include <QStringList>

namespace quadlift {

// The command named by the arguments that follow the program name, run with
// these streams. Returns the exit status: 0 done, 1 the work partly failed,
// 2 a usage error (nothing done).
int run_command(const QStringList& arguments, std::ostream& out, std::ostream& err,
                bool err_is_terminal = false);

// The program's entry for any arguments: a core application (no window, no
// display), the command run on standard output and standard error.
int run_command_line(int argc, char** argv);

}  // namespace quadlift
