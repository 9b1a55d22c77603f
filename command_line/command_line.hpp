#pragma once
// One command-line grammar for every program of the product: options with and without a value,
// operands, "--" ending the options, and --help and --version answered alike everywhere.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "talvex/result.hpp"

namespace command_line {

inline constexpr int exit_usage = 2;

struct Program {
    std::string name;   // in messages and in the --version line
    std::string usage;  // the --help text; its first line is the usage line
};

enum class Request : std::uint8_t { Run, ShowHelp, ShowVersion };

template <class Options>
struct Parsed {
    Request request = Request::Run;
    Options options{};
};

template <class Options>
struct ValueOption {
    std::string_view name;
    std::function<bool(Options&, std::string_view)> set;  // false: a bad value
};

template <class Options>
struct FlagOption {
    std::string_view name;
    std::function<void(Options&)> set;
};

template <class Options>
struct Grammar {
    std::vector<ValueOption<Options>> values;
    std::vector<FlagOption<Options>> flags;
    // Takes one operand; null when the program takes none, so that any operand is stray.
    std::function<talvex::Result<void>(Options&, std::string_view)> operand;
};

// Reads the arguments (without the program name) from left to right. --help and --version are
// answered only when the whole line reads well: beside a usage error they would hide it and end
// with success. A value comes as the next argument or, GNU style, after "=" in the same one
// ("--firmware=DIR"). A program whose own "--version" takes a value shows its version when
// "--version" is the last argument.
template <class Options>
talvex::Result<Parsed<Options>> parse(const Grammar<Options>& grammar,
                                      const std::vector<std::string>& args) {
    const auto named = [](std::string_view name) {
        return [name](const auto& option) { return option.name == name; };
    };
    const bool version_takes_value = std::ranges::any_of(grammar.values, named("--version"));
    Parsed<Options> parsed;
    Request asked = Request::Run;  // the first --help or --version
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool is_option = !options_ended && arg.size() > 1 && arg.starts_with('-');
        if (!is_option) {
            if (!grammar.operand) return talvex::Error{"unexpected argument " + std::string(arg)};
            if (auto taken = grammar.operand(parsed.options, arg); !taken) {
                return talvex::Error{taken.error()};
            }
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(0, equals);
        const bool value_attached = equals != std::string_view::npos;
        const auto option = std::ranges::find_if(grammar.values, named(name));
        if (value_attached && option == grammar.values.end()) {
            const bool known = name == "--help" || name == "--version" ||
                               std::ranges::any_of(grammar.flags, named(name));
            if (known) return talvex::Error{std::string(name) + " takes no value"};
            return talvex::Error{"unknown option " + std::string(name)};
        }
        if (arg == "--help" || arg == "-h") {
            if (asked == Request::Run) asked = Request::ShowHelp;
            continue;
        }
        if (arg == "--version" && (!version_takes_value || i + 1 == args.size())) {
            if (asked == Request::Run) asked = Request::ShowVersion;
            continue;
        }
        if (const auto flag = std::ranges::find_if(grammar.flags, named(arg));
            flag != grammar.flags.end()) {
            flag->set(parsed.options);
            continue;
        }
        if (option == grammar.values.end()) {
            return talvex::Error{"unknown option " + std::string(arg)};
        }
        if (!value_attached && i + 1 == args.size()) {
            return talvex::Error{std::string(arg) + " needs a value"};
        }
        const std::string_view value = value_attached ? arg.substr(equals + 1) : args[++i];
        if (!option->set(parsed.options, value)) {
            return talvex::Error{"bad value for " + std::string(name) + ": " + std::string(value)};
        }
    }
    if (asked != Request::Run) return Parsed<Options>{asked, {}};
    return parsed;
}

// --help and --version print on standard output; gives the exit status, or nothing when the
// program is to run.
std::optional<int> answer(const Program& program, Request request);

// A usage error on standard error: what is wrong, the usage line and where to find help.
// Gives the exit status for it.
int usage_error(const Program& program, std::string_view text);

// Everything a program does with its parsed command line before its own work: the exit status
// when it ends here.
template <class Options>
std::optional<int> settle(const Program& program, const talvex::Result<Parsed<Options>>& parsed) {
    if (!parsed) return usage_error(program, parsed.error());
    return answer(program, parsed->request);
}

}  // namespace command_line
