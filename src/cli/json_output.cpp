#include "cli/json_output.h"

#include <charconv>
#include <cmath>

namespace quadlift {

namespace {

void append_string(std::string& json, const QString& text) {
    static constexpr char hex[] = "0123456789abcdef";
    json += '"';
    for (const char c : text.toStdString()) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            json += "\\u00";
            json += hex[byte >> 4];
            json += hex[byte & 0xf];
        } else {
            json += c;
        }
    }
    json += '"';
}

void append_coordinate(std::string& json, float value) {
    // One decimal, and never "-0.0" for a value that rounds to zero.
    double rounded = std::round(static_cast<double>(value) * 10.0) / 10.0;
    if (rounded == 0.0) rounded = 0.0;
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 1).ptr;
    json.append(buffer, end);
}

void append_quad(std::string& json, const Quad& quad) {
    json += '[';
    for (std::size_t k = 0; k < quad.size(); ++k) {
        if (k) json += ", ";
        json += '[';
        append_coordinate(json, quad[k].x);
        json += ", ";
        append_coordinate(json, quad[k].y);
        json += ']';
    }
    json += ']';
}

}  // namespace

std::string findings_json(const std::vector<PageFindings>& pages) {
    std::string json = "{";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto& [name, quads] = pages[i];
        json += i ? ",\n  " : "\n  ";
        append_string(json, name);
        json += ": ";
        if (!quads) {
            json += "null";
        } else if (quads->empty()) {
            json += "[]";
        } else {
            json += '[';
            for (std::size_t k = 0; k < quads->size(); ++k) {
                json += k ? ",\n    " : "\n    ";
                append_quad(json, (*quads)[k]);
            }
            json += "\n  ]";
        }
    }
    json += pages.empty() ? "}\n" : "\n}\n";
    return json;
}

}  // namespace quadlift
