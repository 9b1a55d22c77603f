#pragma once
// Texts from outside (file names, ports, USB strings) shown to a person or written into JSON: the
// bytes a terminal would act on (control characters, broken UTF-8) are written as escapes, so a
// name can neither move the cursor nor retitle a window.

#include <string>
#include <string_view>

namespace talvex::text {

// The text between double quotes, for people: a double quote, a backslash and the usual controls
// as \" \\ \n \r \t \0, any other control character (C0, DEL, C1) as \u{hex}, and a byte that is
// not part of well-formed UTF-8 as \x{hex}. Other UTF-8 is kept as it is.
std::string quoted(std::string_view text);
// The same escapes without the quotes around, for a line that has always named a file bare.
std::string escaped(std::string_view text);

// The text as a JSON string, quotes included, always well-formed UTF-8: a double quote and a
// backslash escaped by a backslash, control characters below 0x20, DEL and the line and paragraph
// separators U+2028 and U+2029 as \uhhhh, and a byte that is not part of well-formed UTF-8 as
// \u00hh (its Latin-1 character); other UTF-8 is kept as it is.
std::string json_string(std::string_view text);

}  // namespace talvex::text
