#include "cli/command_line.h"

#include <iostream>

#include <unistd.h>

#include <QCoreApplication>

#include <opencv2/core/utils/logger.hpp>

#include "cli/export_command.h"
#include "cli/find_command.h"
#include "cli/options.h"

namespace quadlift {

namespace {

constexpr int usage_status = 2;

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

}  // namespace

int run_command(const QStringList& arguments, std::ostream& out, std::ostream& err, bool err_is_terminal) {
    return std::visit(
        Overloaded{
            [&](const HelpRequest&) {
                out << usage_text().toStdString() << std::flush;
                return 0;
            },
            [&](const UsageError& error) {
                err << "quadlift: " << error.reason.toStdString() << "\n\n" << usage_text().toStdString() << std::flush;
                return usage_status;
            },
            [&](const FindRequest& request) { return find_command(request.pages, out, err, request.save); },
            [&](const ExportRequest& request) {
                return export_command(request.options, request.pages, out, err, err_is_terminal);
            },
        },
        parse_command_line(arguments));
}

int run_command_line(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // The decoder's own warnings would repeat, less plainly, the line each
    // unreadable page gets.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return run_command(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}

}  // namespace quadlift
