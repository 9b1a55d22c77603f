// Arbitrary bytes as file names shown to a person and written into JSON: the quoted form is
// well-formed UTF-8 with no control character at all, the JSON form is well-formed UTF-8 with none
// below 0x20, nor DEL, nor a line or paragraph separator, and both begin and end with a double
// quote.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "talvex/text_escape.hpp"
#include "talvex/utf8.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool ascii_control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// C1 controls are U+0080 to U+009F, written in UTF-8 as C2 80 to C2 9F.
bool has_c1_control(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (static_cast<unsigned char>(text[i]) == 0xC2 && next >= 0x80 && next <= 0x9F) {
            return true;
        }
    }
    return false;
}

void require_quoted(std::string_view shown) {
    require(shown.size() >= 2 && shown.front() == '"' && shown.back() == '"');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const std::string shown = talvex::text::quoted(name);
    require_quoted(shown);
    require(talvex::utf8::is_valid(shown));
    require(std::none_of(shown.begin(), shown.end(), ascii_control));
    require(!has_c1_control(shown));
    const std::string json = talvex::text::json_string(name);
    require_quoted(json);
    require(std::none_of(json.begin(), json.end(), ascii_control));
    require(talvex::utf8::is_valid(json));
    require(json.find("\u2028") == std::string::npos && json.find("\u2029") == std::string::npos);
    return 0;
}
