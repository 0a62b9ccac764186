#include "cli/find_command.h"

#include <algorithm>

#include "cli/json_output.h"
#include "intake/read_page.h"
#include "find/find_panels.h"

namespace quadlift {

int find_command(const QStringList& pages, std::ostream& out, std::ostream& err) {
    std::vector<PageFindings> findings;
    int status = 0;
    for (const QString& path : pages) {
        // A page named twice is one key of the object.
        if (std::any_of(findings.begin(), findings.end(), [&](const auto& f) { return f.first == path; }))
            continue;
        const ReadPage read = read_page(path);
        if (read.page.empty()) {
            err << "quadlift: cannot read " << path.toStdString() << ": " << read.reason.toStdString() << '\n';
            findings.emplace_back(path, std::nullopt);
            status = 1;
            continue;
        }
        findings.emplace_back(path, find_panels(read.page));
    }
    out << findings_json(findings) << std::flush;
    return status;
}

}  // namespace quadlift
