/*
 * Builds metrics text by appending to a string that the caller owns. Constructing a Family writes
 * the HELP and TYPE lines, so it has to come before that family's samples, which then follow in
 * call order. Family keeps a reference to the string and a view of the name, so both must outlive
 * it.
 */
#include "exposition_text.hpp"

#include <charconv>
#include <cmath>

#include "talvex/utf8.hpp"

namespace metrics::text {

std::string label_value(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    while (!value.empty()) {
        // The loop ends only because every step removes bytes: decode_first must report a length
        // of at least 1 even for malformed input.
        const auto point = talvex::utf8::decode_first(value);
        if (!point.value) {
            out += "\xEF\xBF\xBD";
        } else if (*point.value == '\\') {
            out += "\\\\";
        } else if (*point.value == '"') {
            out += "\\\"";
        } else if (*point.value == '\n') {
            out += "\\n";
        } else {
            out += value.substr(0, point.length);
        }
        value.remove_prefix(point.length);
    }
    return out;
}

std::string help(std::string_view text) {
    std::string out;
    // Going byte by byte cannot split a character, since the bytes of a multi-byte UTF-8 sequence
    // are all 0x80 or above. Quotes stay as they are because a help text is not quoted.
    for (const char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string number(double value) {
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    if (std::isnan(value)) return "NaN";
    // Counts and whole seconds as integers (2000000, not 2e+06), the rest as short as exact.
    const bool whole = value == std::floor(value) && std::fabs(value) < 1e15;
    // Whole values here have at most 15 digits and a sign, and the shortest form of a double needs
    // at most 24 characters, so to_chars cannot run out of room.
    char buffer[32];
    const auto end =
        whole ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr
              : std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // to_chars writes no terminating NUL, so the string is built from the pointer range.
    return {buffer, end};
}

Family::Family(std::string& out, std::string_view name, std::string_view type,
               std::string_view help_text)
    : out_(out), name_(name) {
    out_.append("# HELP ").append(name).append(" ").append(help(help_text)).append("\n");
    out_.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

void Family::sample(std::string_view suffix, const Labels& labels, double value) {
    out_.append(name_).append(suffix);
    if (!labels.empty()) {
        out_ += '{';
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (i > 0) out_ += ',';
            out_.append(labels[i].first).append("=\"").append(label_value(labels[i].second));
            out_ += '"';
        }
        out_ += '}';
    }
    out_.append(" ").append(number(value)).append("\n");
}

}  // namespace metrics::text
