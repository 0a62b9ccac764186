/*
 * Turns the generated pages' ground truth into JSON text and back. Both writers build their whole
 * text in memory through quoted() and number() before they open a file. read_truth goes the other
 * way: Parser descends recursively through the text into a tree of Json values, which is then
 * copied field by field into TruthPage. Faults in syntax, shape or file access come out as
 * std::runtime_error. write_truth and read_truth share their key names, so a key renamed in one
 * must be renamed in the other.
 */
#include "panel_truth.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace pageset {
namespace {

// Enough JSON for the truth file: objects, arrays, strings without escapes
// beyond \" and \\, numbers and booleans.
struct Json {
    // One struct serves all the types: a Bool keeps 1 or 0 in number, and a Null is simply the
    // default state.
    enum Type { Null, Bool, Number, String, Array, Object } type = Null;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    // Kept in file order and searched from the front, so when a key occurs twice the first one
    // wins.
    std::vector<std::pair<std::string, Json>> fields;

    // For keys that must be present. A value that is not an object has no fields, so it ends in
    // the same error. The reference points into this tree and is good only while the tree lives.
    const Json& at(const std::string& key) const {
        for (const auto& [name, value] : fields)
            if (name == key) return value;
        throw std::runtime_error("missing \"" + key + "\"");
    }
    // For optional keys: nullptr lets the caller keep its default instead of failing.
    const Json* find(const std::string& key) const {
        for (const auto& [name, value] : fields)
            if (name == key) return &value;
        return nullptr;
    }
};

// Works with a single cursor, pos_. Each parse function leaves it just past what it consumed, so
// the next one can carry on from there.
class Parser {
public:
    explicit Parser(std::string text) : text_(std::move(text)) {}

    Json parse_document() {
        Json value = parse_value();
        skip_space();
        if (pos_ != text_.size()) fail("text after the end");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(what + " at byte " + std::to_string(pos_));
    }
    void skip_space() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    // Skips blanks even when the character is not there, so an error raised next names the byte of
    // the next token, not of the space before it.
    bool take(char c) {
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c)) fail(std::string("expected '") + c + "'");
    }

    Json parse_value() {
        skip_space();
        if (pos_ >= text_.size()) fail("unexpected end");
        const char c = text_[pos_];
        Json value;
        if (c == '{') {
            value.type = Json::Object;
            ++pos_;
            if (take('}')) return value;
            // A comma promises another member, so {"a":1,} fails in parse_string, which finds }
            // where a quote must stand.
            do {
                skip_space();
                std::string key = parse_string();
                expect(':');
                value.fields.emplace_back(std::move(key), parse_value());
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            value.type = Json::Array;
            ++pos_;
            if (take(']')) return value;
            do value.items.push_back(parse_value());
            while (take(','));
            expect(']');
        } else if (c == '"') {
            value.type = Json::String;
            value.text = parse_string();
        } else if (text_.compare(pos_, 4, "true") == 0 || text_.compare(pos_, 5, "false") == 0) {
            value.type = Json::Bool;
            value.number = text_[pos_] == 't' ? 1 : 0;
            pos_ += text_[pos_] == 't' ? 4 : 5;
        } else if (text_.compare(pos_, 4, "null") == 0) {
            pos_ += 4;
        } else {
            const char* start = text_.c_str() + pos_;
            char* end = nullptr;
            value.type = Json::Number;
            // strtod stops inside the buffer because c_str() ends in a null character. The
            // distance to end is the length of the number: for "12.500," the cursor moves six
            // bytes, on to the comma.
            value.number = std::strtod(start, &end);
            if (end == start) fail("unexpected character");
            pos_ += static_cast<std::size_t>(end - start);
        }
        return value;
    }

    std::string parse_string() {
        if (pos_ >= text_.size() || text_[pos_] != '"') fail("expected a string");
        ++pos_;
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            // Stepping over the backslash takes the next character as it is, so an escaped quote
            // does not end the string: a\"b is read as a"b.
            if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
            out += text_[pos_++];
        }
        if (pos_ >= text_.size()) fail("unterminated string");
        ++pos_;
        return out;
    }

    std::string text_;
    std::size_t pos_ = 0;
};

// The counterpart of parse_string: it escapes just the two characters that would otherwise end the
// string or start an escape.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Fixed to a thousandth of a pixel, never with an exponent: 12.34567 is written as 12.346.
std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

// Without the type check a string or an object would pass as its default number, 0.
double as_number(const Json& value) {
    if (value.type != Json::Number) throw std::runtime_error("expected a number");
    return value.number;
}

// Keeps the corners in file order. The scorer compares corners index by index, so the order given
// for Corners has to survive the round trip.
Corners read_corners(const Json& quad) {
    if (quad.type != Json::Array || quad.items.size() != 4) throw std::runtime_error("a panel needs four corners");
    Corners corners;
    for (int i = 0; i < 4; ++i) {
        const Json& point = quad.items[static_cast<std::size_t>(i)];
        if (point.type != Json::Array || point.items.size() != 2) throw std::runtime_error("a corner is [x, y]");
        corners[static_cast<std::size_t>(i)] = {as_number(point.items[0]), as_number(point.items[1])};
    }
    return corners;
}

}  // namespace

void write_truth(const std::string& path, const std::vector<TruthPage>& pages) {
    std::ostringstream out;
    out << "{\"pages\":[\n";
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const TruthPage& page = pages[p];
        out << "{\"file\":" << quoted(page.file) << ",\"kind\":" << quoted(page.kind)
            << ",\"layout\":" << quoted(page.layout) << ",\"family\":" << quoted(page.family) << ",\"frame\":" << quoted(page.frame)
            << ",\"hard\":" << (page.hard ? "true" : "false") << ",\"width\":" << page.size.width
            << ",\"height\":" << page.size.height << ",\"panels\":[";
        for (std::size_t i = 0; i < page.panels.size(); ++i) {
            out << (i ? ",\n  [" : "\n  [");
            for (int k = 0; k < 4; ++k) {
                const cv::Point2d& c = page.panels[i][static_cast<std::size_t>(k)];
                out << (k ? "," : "") << "[" << number(c.x) << "," << number(c.y) << "]";
            }
            out << "]";
        }
        // The last page gets no comma, since the parser would look for another value after it.
        out << "]}" << (p + 1 < pages.size() ? ",\n" : "\n");
    }
    out << "]}\n";
    std::ofstream file(path);
    file << out.str();
    // A failed open also leaves the stream in a failed state, so this one test covers it too.
    if (!file) throw std::runtime_error("cannot write " + path);
}

void write_file_keyed_truth(const std::string& truth_path, const std::string& meta_path,
                            const std::vector<TruthPage>& pages) {
    std::ostringstream truth, meta;
    truth << "{\n";
    meta << "{\n";
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const TruthPage& page = pages[p];
        const char* end = p + 1 < pages.size() ? ",\n" : "\n";
        truth << quoted(page.file) << ":{\"size\":[" << page.size.width << "," << page.size.height << "],\"panels\":[";
        for (std::size_t i = 0; i < page.panels.size(); ++i) {
            truth << (i ? "," : "") << "[";
            for (std::size_t k = 0; k < 4; ++k)
                truth << (k ? "," : "") << "[" << number(page.panels[i][k].x) << "," << number(page.panels[i][k].y) << "]";
            truth << "]";
        }
        truth << "]}" << end;
        // The key names shift here: "capture" holds the page's kind and "kind" holds its layout.
        // "panels" is a count here, but a list of corners in the truth file.
        meta << quoted(page.file) << ":{\"capture\":" << quoted(page.kind) << ",\"kind\":" << quoted(page.layout)
             << ",\"panels\":" << page.panels.size() << ",\"tags\":[" << quoted(page.family)
             << (page.hard ? ",\"hard\"" : "") << "]}" << end;
    }
    truth << "}\n";
    meta << "}\n";
    for (const auto& [path, text] : {std::pair{truth_path, truth.str()}, std::pair{meta_path, meta.str()}}) {
        std::ofstream file(path);
        file << text;
        if (!file) throw std::runtime_error("cannot write " + path);
    }
}

std::vector<TruthPage> read_truth(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::stringstream buffer;
    buffer << file.rdbuf();
    const Json root = Parser(buffer.str()).parse_document();
    std::vector<TruthPage> pages;
    // root must be a named variable: the loop walks a reference into it, which a temporary would
    // not keep alive.
    for (const Json& entry : root.at("pages").items) {
        TruthPage page;
        page.file = entry.at("file").text;
        page.kind = entry.at("kind").text;
        page.layout = entry.at("layout").text;
        // From here to the height the keys are optional, and an absent one leaves the TruthPage
        // default in place. The keys read through at() are required.
        if (const Json* family = entry.find("family")) page.family = family->text;
        if (const Json* frame = entry.find("frame")) page.frame = frame->text;
        if (const Json* hard = entry.find("hard")) page.hard = hard->number != 0;
        if (const Json* w = entry.find("width")) page.size.width = static_cast<int>(as_number(*w));
        if (const Json* h = entry.find("height")) page.size.height = static_cast<int>(as_number(*h));
        for (const Json& quad : entry.at("panels").items) page.panels.push_back(read_corners(quad));
        pages.push_back(std::move(page));
    }
    return pages;
}

}  // namespace pageset
