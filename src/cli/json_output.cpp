/*
 * Writes the finder's results as JSON text by appending to one string, pages in the order given.
 * Both entry points share the page loop and differ only in what they append for a page; a page
 * without a value becomes null. The indents are fixed in the pieces themselves, so a change of
 * nesting means changing them together.
 */
#include "cli/json_output.h"

#include <charconv>
#include <cmath>

namespace quadlift {

namespace {

// Quotes and backslashes get a backslash, bytes below 0x20 become four-digit hexadecimal escapes
// (a line feed gives the digits 000a), and UTF-8 bytes pass unchanged.
void append_string(std::string& json, const QString& text) {
    static constexpr char hex[] = "0123456789abcdef";
    json += '"';
    for (const char c : text.toStdString()) {
        // Where char is signed, bytes from 0x80 up would be negative and wrongly count as control
        // characters.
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
    // -0.04 rounds to -0.0, which equals 0.0, so this assignment replaces it with the positive
    // zero.
    if (rounded == 0.0) rounded = 0.0;
    char buffer[32];
    // to_chars ends the text with no null and ignores the locale, so the decimal mark is always a
    // point.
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

// One panel a line, each line `indent` further in than the closing bracket.
void append_quads(std::string& json, const std::vector<Quad>& quads, const std::string& indent) {
    if (quads.empty()) {
        json += "[]";
        return;
    }
    json += '[';
    for (std::size_t k = 0; k < quads.size(); ++k) {
        // The two spaces here add to indent: with an indent of two, panels stand four in and the
        // closing bracket two in.
        json += k ? ",\n  " : "\n  ";
        json += indent;
        append_quad(json, quads[k]);
    }
    json += '\n';
    json += indent;
    json += ']';
}

void append_details(std::string& json, const PanelFindings& findings) {
    json += "{\n    \"panels\": ";
    append_quads(json, findings.panels, "    ");
    json += ",\n    \"unsure\": [";
    for (std::size_t k = 0; k < findings.unsure.size(); ++k) {
        if (k) json += ", ";
        json += std::to_string(findings.unsure[k]);
    }
    json += "],\n    \"may_miss\": ";
    json += findings.may_miss ? "true" : "false";
    json += "\n  }";
}

// A JSON object of the pages in order, each value written by `append_value`.
template <class Page, class AppendValue>
std::string pages_json(const std::vector<Page>& pages, AppendValue append_value) {
    std::string json = "{";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto& [name, value] = pages[i];
        json += i ? ",\n  " : "\n  ";
        append_string(json, name);
        json += ": ";
        if (!value)
            json += "null";
        else
            append_value(json, *value);
    }
    json += pages.empty() ? "}\n" : "\n}\n";
    return json;
}

}  // namespace

std::string findings_json(const std::vector<PageFindings>& pages) {
    return pages_json(pages, [](std::string& json, const std::vector<Quad>& quads) { append_quads(json, quads, "  "); });
}

std::string details_json(const std::vector<PageDetails>& pages) {
    return pages_json(pages, append_details);
}

}  // namespace quadlift
