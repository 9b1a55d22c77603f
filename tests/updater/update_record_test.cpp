// The update record: its JSON line, where it goes, and appending to a real file.

#include "updater/update_record.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

namespace updater::record {
namespace {

namespace fs = std::filesystem;

ServiceRecord full_record() {
    ServiceRecord record;
    // 1'700'000'000 seconds after the Unix epoch is 2023-11-14T22:13:20 in UTC, the text the line
    // must hold whatever time zone the test runs in.
    record.started = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    record.ended = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'012));
    record.port = "/dev/ttyUSB0";
    record.socket = "1-1.3";
    record.socket_label = "A1";
    record.usb_serial = "A1B2";
    record.usb_vendor = "0483";
    record.usb_product = "5740";
    record.model = "VelkarDroneP5";
    record.device_version = "21.1.5";
    record.image_file = "/opt/firmware/p5.bin";
    record.image_version = "21.3.28";
    record.image_sha256 = "ab";
    record.outcome = "Update Complete";
    record.ending = "completed";
    // Has more decimals than the line keeps: 12.3456 must come out as 12.346, which tells rounding
    // from cutting off (12.345).
    record.seconds = 12.3456;
    record.resends = 2;
    return record;
}

TEST(RecordLine, HoldsEveryFieldInOrderOnOneLine) {
    // Comparing the whole text pins what a search for single keys would miss: their order, the
    // absence of spaces, numbers without quotes and the one newline at the end.
    EXPECT_EQ(to_json_line(full_record()),
              "{\"time\":\"2023-11-14T22:13:20Z\",\"ended\":\"2023-11-14T22:13:32Z\","
              "\"port\":\"/dev/ttyUSB0\",\"socket\":\"1-1.3\",\"socket_label\":\"A1\","
              "\"usb_serial\":\"A1B2\","
              "\"usb_vendor\":\"0483\",\"usb_product\":\"5740\",\"model\":\"VelkarDroneP5\","
              "\"device_version\":\"21.1.5\",\"image_file\":\"/opt/firmware/p5.bin\","
              "\"image_version\":\"21.3.28\",\"image_sha256\":\"ab\",\"outcome\":\"Update "
              "Complete\",\"ending\":\"completed\",\"seconds\":12.346,\"resends\":2}\n");
}

TEST(RecordLine, UnknownFieldsAreNull) {
    ServiceRecord record;
    record.port = "/dev/ttyACM0";
    record.outcome = "Failed to Connect";
    const std::string line = to_json_line(record);
    // Searching for neighbouring keys in one piece also checks their order, and null without
    // quotes keeps an unknown value apart from an empty text.
    EXPECT_NE(line.find("\"socket\":null,\"socket_label\":null,\"usb_serial\":null,"
                        "\"usb_vendor\":null,\"usb_product\":null,"
                        "\"model\":null"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("\"image_sha256\":null"), std::string::npos) << line;
}

// `port` is the raw value given to the record, `written` the characters expected between the
// quotes of the JSON line.
struct EscapeCase {
    std::string name;
    std::string port;
    std::string written;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EscapeCase. A failure then shows the case's name instead of a dump of the struct's bytes.
void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class RecordEscapes : public ::testing::TestWithParam<EscapeCase> {};

// What a JSON reader makes of the line: jq, as the README reads the record.
std::string port_read_back(const std::string& line) {
    // mkstemp replaces the six X's in place, so this must be a writable array; from then on it
    // holds the real file name.
    char pattern[] = "/tmp/record-line-XXXXXX";
    const int fd = ::mkstemp(pattern);
    // The reason is returned in place of a port, so the caller's comparison fails and prints it.
    if (fd < 0) return "no temporary file";
    ::close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before jq opens it.
    std::ofstream(pattern) << line;
    std::string read;
    // With -j jq prints the bare string, without quotes or a newline of its own, so the result can
    // be compared byte for byte. If jq cannot be started, the result stays empty and the
    // comparison fails.
    if (std::FILE* jq = ::popen((std::string("jq -j .port ") + pattern).c_str(), "r")) {
        char chunk[256];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, jq)) > 0;) {
            read.append(chunk, got);
        }
        ::pclose(jq);
    }
    fs::remove(pattern);
    return read;
}

TEST_P(RecordEscapes, KeepTheLineValidJson) {
    ServiceRecord record;
    record.port = GetParam().port;
    const std::string line = to_json_line(record);
    // The opening quote, closing quote and comma around `written` make the match cover the whole
    // value, so a stray character on either side fails too.
    EXPECT_NE(line.find("\"port\":\"" + GetParam().written + "\","), std::string::npos) << line;
    // The first newline must be the last character: a raw one inside the port would split one
    // record into two lines.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_EQ(port_read_back(line), GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(
    OutsideTexts, RecordEscapes,
    ::testing::Values(EscapeCase{"quote", "a\"b", "a\\\"b"},
                      EscapeCase{"backslash", "a\\b", "a\\\\b"},
                      EscapeCase{"new_line", "a\nb", "a\\u000ab"},
                      EscapeCase{"carriage_return_and_tab", "\r\t", "\\u000d\\u0009"},
                      EscapeCase{"other_control", std::string("a\x01\x1f\x7f", 4),
                                 "a\\u0001\\u001f\\u007f"},
                      EscapeCase{"utf8_kept", "ttyÄ", "ttyÄ"}),
    [](const auto& info) { return info.param.name; });

// The two folders are plain pointers so that a case can tell an unset variable (null) from one set
// to an empty text. `files` lists the expected places in the order they are to be tried.
struct PlaceCase {
    std::string name;
    std::optional<std::string> log_file;
    const char* xdg_state_home;
    const char* home;
    std::vector<std::string> files;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class RecordPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(RecordPlaces, BestFirst) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(candidate_files(c.log_file, c.xdg_state_home, c.home), c.files);
}

// A given log file leaves no fallback. Without one the system file comes first, followed by one
// place for the user: the state home if it is set and not empty, else .local/state under the home
// folder. With neither, the system file stands alone.
INSTANTIATE_TEST_SUITE_P(
    Choices, RecordPlaces,
    ::testing::Values(PlaceCase{"log_option_alone", "/tmp/u.jsonl", "/s", "/h", {"/tmp/u.jsonl"}},
                      PlaceCase{"state_home",
                                std::nullopt,
                                "/s",
                                "/h",
                                {"/var/log/velkar-updater/updates.jsonl",
                                 "/s/velkar-updater/updates.jsonl"}},
                      PlaceCase{"home_when_state_home_is_unset",
                                std::nullopt,
                                nullptr,
                                "/h",
                                {"/var/log/velkar-updater/updates.jsonl",
                                 "/h/.local/state/velkar-updater/updates.jsonl"}},
                      PlaceCase{"home_when_state_home_is_empty",
                                std::nullopt,
                                "",
                                "/h",
                                {"/var/log/velkar-updater/updates.jsonl",
                                 "/h/.local/state/velkar-updater/updates.jsonl"}},
                      PlaceCase{"system_file_alone",
                                std::nullopt,
                                nullptr,
                                nullptr,
                                {"/var/log/velkar-updater/updates.jsonl"}}),
    [](const auto& info) { return info.param.name; });

class RecordFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "record-XXXXXX").string();
        // mkdtemp fills in the X's of `pattern` itself, hence the mutable data(), and gives each
        // test a new folder of its own.
        folder_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        std::error_code ignored;
        // Entries can only be removed from a folder that may be written and searched, so the
        // owner's rights come back first. The error_code overloads keep a failed clean-up from
        // throwing out of the teardown.
        fs::permissions(folder_, fs::perms::owner_all, ignored);
        fs::remove_all(folder_, ignored);
    }
    // Reads the bytes unformatted, so newlines count in comparisons; a file that cannot be opened
    // reads as empty text.
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path folder_;
};

TEST_F(RecordFolder, AppendsLinesAndMakesTheFoldersItNeeds) {
    // Neither a nor b exists yet, so opening must create both levels.
    const fs::path file = folder_ / "a" / "b" / "updates.jsonl";
    const auto opened = RecordFile::open({file.string()});
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_TRUE(opened->append(full_record()).ok());
    // The second append shows that the first line is kept, not overwritten.
    EXPECT_TRUE(opened->append(full_record()).ok());
    const std::string line = to_json_line(full_record());
    EXPECT_EQ(read(file), line + line);
}

TEST_F(RecordFolder, TakesTheNextPlaceWhenOneCannotBeWritten) {
    const fs::path blocked = folder_ / "blocked";
    // A regular file in the parent's place blocks the path even for root, whom missing write
    // permission would not stop.
    std::ofstream(blocked) << "a file where a folder should be";
    const fs::path second = folder_ / "second.jsonl";
    const auto opened = RecordFile::open({(blocked / "updates.jsonl").string(), second.string()});
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(opened->path(), second.string());
}

TEST_F(RecordFolder, FifoWithoutReaderIsRefusedAtOnceInsteadOfHoldingUpTheStart) {
    const fs::path fifo = folder_ / "fifo";
    // Must succeed for the test to mean anything: with nothing at that path, open could create a
    // regular file there and succeed.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A plain open for writing waits on a FIFO until a reader comes, so an implementation that
    // blocks would hang here rather than fail the check below.
    const auto opened = RecordFile::open({fifo.string()});
    EXPECT_FALSE(opened.ok());
}

TEST_F(RecordFolder, SaysWhyWhenNoPlaceCanBeWritten) {
    const fs::path blocked = folder_ / "blocked";
    std::ofstream(blocked) << "x";
    const auto opened = RecordFile::open({(blocked / "updates.jsonl").string()});
    ASSERT_FALSE(opened.ok());
    // Looks only for the blocking path, which is also the start of the full file path, so a
    // message naming either one passes.
    EXPECT_NE(opened.error().find(blocked.string()), std::string::npos) << opened.error();
}

}  // namespace
}  // namespace updater::record
