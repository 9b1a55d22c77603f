// Each program's command line from outside: --help, --version, an unknown option and a stray
// argument, without a terminal and without a display. Which stream, which text, which status.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "program_run.hpp"

namespace {

using programs_testing::run_without_terminal;

enum class Stream { Out, Err };

// One run of one program and what it must answer. `program` is the name expected in the texts,
// while `path` is the file that is started.
struct CommandLineCase {
    std::string name;
    std::string program;  // the name it goes by
    std::string path;
    std::vector<std::string> args;
    int exit_status;
    Stream stream;  // where the answer goes; the other stream stays empty
    std::string begins_with;
};

// googletest finds this by its name and prints the case's short name in a failure, in place of the
// raw bytes of the struct.
void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }

// The start of a refusal, up to the program's name in the usage line. For velkar_devsim and
// "unknown option --bogus" it gives "velkar_devsim: unknown option --bogus", a line break and
// "Usage: velkar_devsim ". What follows differs per program and is not compared.
std::string usage_error(const std::string& program, const std::string& text) {
    return program + ": " + text + "\nUsage: " + program + " ";
}

// The six cases that each program must pass. Only the stray argument differs between programs, so
// its arguments and its message come from the caller. The program's name starts each case name,
// which keeps the names unique across programs. With --help followed by --bogus the error must
// win: status 2 and nothing on standard output.
std::vector<CommandLineCase> cases_for(const std::string& program, const std::string& path,
                                       const std::string& stray_text,
                                       std::vector<std::string> stray_args) {
    return {
        {program + "_help", program, path, {"--help"}, 0, Stream::Out, "Usage: " + program + " "},
        {program + "_short_help", program, path, {"-h"}, 0, Stream::Out, "Usage: " + program + " "},
        {program + "_version",
         program,
         path,
         {"--version"},
         0,
         Stream::Out,
         program + " " + PROJECT_VERSION + "\n"},
        {program + "_unknown_option",
         program,
         path,
         {"--bogus"},
         2,
         Stream::Err,
         usage_error(program, "unknown option --bogus")},
        {program + "_unknown_option_after_help",
         program,
         path,
         {"--help", "--bogus"},
         2,
         Stream::Err,
         usage_error(program, "unknown option --bogus")},
        {program + "_stray_argument", program, path, std::move(stray_args), 2, Stream::Err,
         usage_error(program, stray_text)},
    };
}

// Builds the whole table: the shared cases for each program first, then those that only some
// programs have. The upper-case names are macros that must hold each program's path.
// VELKAR_UPDATER may be undefined, and then its cases drop out while the rest still run.
std::vector<CommandLineCase> all_cases() {
    std::vector<CommandLineCase> cases;
    const auto add = [&](std::vector<CommandLineCase> more) {
        cases.insert(cases.end(), more.begin(), more.end());
    };
    add(cases_for("velkar_updater_cli", VELKAR_UPDATER_CLI, "unexpected argument extra",
                  {"extra"}));
#ifdef VELKAR_UPDATER
    add(cases_for("velkar_updater", VELKAR_UPDATER, "unexpected argument extra", {"extra"}));
#endif
    // Every operand of velkar_fwinfo is a file, and no file means a folder: only both are wrong.
    add(cases_for("velkar_fwinfo", VELKAR_FWINFO, "--folder and files cannot be given together",
                  {"--folder", "firmware", "p5.bin"}));
    // The model, version and size are all given, so the second output file, b.bin, is what the
    // expected message is about.
    add(cases_for("velkar_mkimage", VELKAR_MKIMAGE, "more than one output file given",
                  {"--model", "VelkarDroneP5", "--image-version", "21.3.28", "--size", "64",
                   "a.bin", "b.bin"}));
    add(cases_for("velkar_devsim", VELKAR_DEVSIM, "more than one image given", {"a.bin", "b.bin"}));
    // A usage error after --version is told, whichever updater reads it.
    for (const auto& [program, path] : std::vector<std::pair<std::string, std::string>>{
             {"velkar_updater_cli", VELKAR_UPDATER_CLI},
#ifdef VELKAR_UPDATER
             {"velkar_updater", VELKAR_UPDATER},
#endif
             {"velkar_fwinfo", VELKAR_FWINFO}}) {
        // The case names must differ from the "_unknown_option_after_help" ones made by cases_for,
        // since googletest refuses duplicates.
        cases.push_back({program + "_unknown_option_after_version",
                         program,
                         path,
                         {"--version", "--bogus"},
                         2,
                         Stream::Err,
                         usage_error(program, "unknown option --bogus")});
    }
    // The two tools whose own --version takes a firmware version show theirs when it comes last.
    cases.push_back({"velkar_mkimage_version_last",
                     "velkar_mkimage",
                     VELKAR_MKIMAGE,
                     {"--model", "VelkarDroneP5", "--version"},
                     0,
                     Stream::Out,
                     std::string("velkar_mkimage ") + PROJECT_VERSION + "\n"});
    cases.push_back({"velkar_devsim_version_last",
                     "velkar_devsim",
                     VELKAR_DEVSIM,
                     {"image.bin", "--version"},
                     0,
                     Stream::Out,
                     std::string("velkar_devsim ") + PROJECT_VERSION + "\n"});
    // --log is the last word, so no value follows it at all. That is told apart from "--log=",
    // which has a value, an empty one, and is answered with "bad value" further down.
    cases.push_back({"velkar_updater_cli_option_without_value",
                     "velkar_updater_cli",
                     VELKAR_UPDATER_CLI,
                     {"--log"},
                     2,
                     Stream::Err,
                     usage_error("velkar_updater_cli", "--log needs a value")});
    // A terminal is full-screen already: only the window program takes --fullscreen.
    cases.push_back({"velkar_updater_cli_fullscreen_is_the_window_programs",
                     "velkar_updater_cli",
                     VELKAR_UPDATER_CLI,
                     {"--fullscreen"},
                     2,
                     Stream::Err,
                     usage_error("velkar_updater_cli", "unknown option --fullscreen")});
#ifdef VELKAR_UPDATER
    // Unlike the shared help case, this one compares the whole usage line with its line break, so
    // a new, renamed or reordered option has to be changed here too.
    cases.push_back({"velkar_updater_usage_names_fullscreen",
                     "velkar_updater",
                     VELKAR_UPDATER,
                     {"--help"},
                     0,
                     Stream::Out,
                     "Usage: velkar_updater [--firmware DIR] [--log FILE] [--metrics FILE] "
                     "[--fullscreen]\n"});
#endif
    // The empty string is a real argument and counts as the value. The message quotes it after the
    // colon, so the expected line ends in a colon and a space.
    cases.push_back({"velkar_updater_cli_empty_firmware_folder",
                     "velkar_updater_cli",
                     VELKAR_UPDATER_CLI,
                     {"--firmware", ""},
                     2,
                     Stream::Err,
                     usage_error("velkar_updater_cli", "bad value for --firmware: ")});
    // GNU style values: a refused value would be told before --help.
    cases.push_back({"velkar_updater_cli_values_after_equals",
                     "velkar_updater_cli",
                     VELKAR_UPDATER_CLI,
                     {"--firmware=/srv/images", "--log=/tmp/updates.jsonl", "--help"},
                     0,
                     Stream::Out,
                     "Usage: velkar_updater_cli "});
    cases.push_back({"velkar_updater_cli_empty_value_after_equals",
                     "velkar_updater_cli",
                     VELKAR_UPDATER_CLI,
                     {"--log="},
                     2,
                     Stream::Err,
                     usage_error("velkar_updater_cli", "bad value for --log: ")});
    return cases;
}

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

// Runs the program once and checks the status, the stream that should answer and the one that
// should stay empty. Both streams must be captured apart for this, since a text on the wrong one
// is a failure even when its wording is right.
TEST_P(CommandLine, AnswersOnTheRightStreamWithTheRightStatus) {
    const CommandLineCase& c = GetParam();
    const auto run = run_without_terminal(c.path, c.args);
    // A program that could not be started, was killed or ran out of time has status -1 here, which
    // matches no case: they expect 0 or 2. Its error output is shown to help find the reason.
    EXPECT_EQ(run.exit_status, c.exit_status) << run.err;
    const std::string& answer = c.stream == Stream::Out ? run.out : run.err;
    const std::string& other = c.stream == Stream::Out ? run.err : run.out;
    EXPECT_EQ(answer.rfind(c.begins_with, 0), 0u) << answer;
    EXPECT_EQ(other, "");
    // This has to stop the test, because back() on an empty string is undefined.
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(answer.back(), '\n');
    // A refusal must also point to the help, for example "Try 'velkar_devsim --help'", anywhere in
    // its text.
    if (c.stream == Stream::Err) {
        EXPECT_NE(answer.find("Try '" + c.program + " --help'"), std::string::npos) << answer;
    }
}

// googletest takes only letters, digits and underscores in these names, so a new case must keep to
// them.
INSTANTIATE_TEST_SUITE_P(FivePrograms, CommandLine, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
