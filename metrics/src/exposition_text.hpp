#pragma once
// The small pieces of the text format: escaped label values and help texts, numbers, and one
// family written with its HELP and TYPE lines.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace metrics::text {

// A label value between its quotes: backslash, double quote and newline escaped, and any byte
// that is not part of well-formed UTF-8 written as U+FFFD, so a scraper never refuses the file.
std::string label_value(std::string_view value);
// A HELP text: backslash and newline escaped.
std::string help(std::string_view text);
// A sample's value: integers as they are, other values in their shortest exact form, +Inf.
std::string number(double value);

using Labels = std::vector<std::pair<std::string_view, std::string>>;

// Appends one family's lines; `samples` are written in order, each a name suffix ("", "_bucket",
// "_sum"), its labels and its value.
class Family {
public:
    Family(std::string& out, std::string_view name, std::string_view type, std::string_view help);
    void sample(const Labels& labels, double value) { sample("", labels, value); }
    void sample(std::string_view suffix, const Labels& labels, double value);

private:
    std::string& out_;
    std::string_view name_;
};

}  // namespace metrics::text
