/*
 * Parses the arguments into one of four requests and runs the matching command, whose exit status
 * becomes the result. Streams are passed in by the caller, so only the entry for the real process
 * touches standard output, standard error and the terminal test.
 */
#include "cli/command_line.h"

#include <iostream>

#include <unistd.h>

#include <QCoreApplication>

#include <opencv2/core/utils/logger.hpp>

#include "cli/animatic_command.h"
#include "cli/export_command.h"
#include "cli/find_command.h"
#include "cli/options.h"

namespace quadlift {

namespace {

constexpr int usage_status = 2;

// Merges several lambdas into one callable whose overloads std::visit picks from by request type;
// a type without a match fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

int usage_error(const QString& reason, std::ostream& err) {
    err << "quadlift: " << reason.toStdString() << "\n\n" << usage_text().toStdString() << std::flush;
    return usage_status;
}

}  // namespace

int run_command(const QStringList& arguments, std::ostream& out, std::ostream& err, bool err_is_terminal) {
    return std::visit(
        Overloaded{
            [&](const HelpRequest&) {
                out << usage_text().toStdString() << std::flush;
                return 0;
            },
            [&](const UsageError& error) { return usage_error(error.reason, err); },
            [&](const FindRequest& request) {
                return find_command(request.pages, out, err, request.save, request.details);
            },
            [&](const ExportRequest& request) {
                // A sound that cannot be played is found out before any file is written.
                if (const auto problem = sound_problem(request.options)) return usage_error(*problem, err);
                return export_command(request.options, request.pages, out, err, err_is_terminal);
            },
        },
        parse_command_line(arguments));
}

int run_command_line(int argc, char** argv) {
    // This must exist before arguments() is called below.
    QCoreApplication application(argc, argv);
    // The decoder's own warnings would repeat, less plainly, the line each
    // unreadable page gets.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // Progress is redrawn in place, so it is shown only when standard error is a terminal.
    return run_command(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}

}  // namespace quadlift
