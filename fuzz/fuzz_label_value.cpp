// Arbitrary bytes (a model name, a hub socket, a label) as a label value of the metrics file:
// well-formed UTF-8 with no newline, every double quote escaped, and read back by the format's
// rules it gives the text again, each byte that is not UTF-8 as U+FFFD.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exposition_text.hpp"
#include "talvex/utf8.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// The value as Prometheus reads it between its quotes; empty when an escape is broken or a quote
// ends it early.
std::string read_back(std::string_view written, bool& whole) {
    std::string text;
    whole = true;
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written[i] == '"') whole = false;
        if (written[i] != '\\') {
            text += written[i];
            continue;
        }
        if (++i == written.size()) {
            whole = false;
            break;
        }
        const char next = written[i];
        if (next == 'n') {
            text += '\n';
        } else if (next == '\\' || next == '"') {
            text += next;
        } else {
            whole = false;
        }
    }
    return text;
}

// The text with each broken sequence written as U+FFFD, as the writer does.
std::string mended(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const auto point = talvex::utf8::decode_first(text);
        out += point.value ? std::string(text.substr(0, point.length)) : "\xEF\xBF\xBD";
        text.remove_prefix(point.length);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    const std::string written = metrics::text::label_value(value);
    require(talvex::utf8::is_valid(written));
    require(written.find('\n') == std::string::npos);
    bool whole = false;
    const std::string read = read_back(written, whole);
    require(whole);
    require(read == mended(value));
    return 0;
}
