/*
 * Runs the command inside the test process, with string streams in place of the terminal's two
 * outputs, and hands back both texts with the status.
 */
#pragma once

#include <sstream>
#include <string>

#include <QStringList>

#include "cli/command_line.h"

namespace quadlift::testing {

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline CommandResult run_quadlift(const QStringList& arguments) {
    std::ostringstream out, err;
    CommandResult result;
    result.status = run_command(arguments, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

}  // namespace quadlift::testing
