// The update record: its JSON line, where it goes, and appending to a real file.

#include "updater/update_record.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>

namespace updater::record {
namespace {

namespace fs = std::filesystem;

// Gives each text field its own value, so that two fields swapped in the output show up in a
// comparison. Seconds is set on its own and not worked out from the two times, which lie exactly
// 12 s apart.
ServiceRecord full_record() {
    ServiceRecord record;
    record.started = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    record.ended = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'012));
    record.host = "bench-07";
    record.program = "velkar_updater_cli";
    record.program_version = "0.2.0";
    record.port = "/dev/ttyUSB0";
    record.socket = "1.3";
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
    record.completed = true;
    // Has a fourth decimal so that rounding to milliseconds is tested: 12.3456 is written as
    // 12.346, where cutting it off would give 12.345.
    record.seconds = 12.3456;
    record.resends = 2;
    return record;
}

// Compares the whole line, so a field added, renamed or moved fails here, as does a lost newline
// at the end. The completed flag has no key of its own; the line carries the ending instead.
TEST(RecordLine, HoldsEveryFieldInOrderOnOneLine) {
    EXPECT_EQ(to_json_line(full_record()),
              "{\"time\":\"2023-11-14T22:13:20Z\",\"ended\":\"2023-11-14T22:13:32Z\","
              "\"host\":\"bench-07\",\"program\":\"velkar_updater_cli\","
              "\"program_version\":\"0.2.0\",\"port\":\"/dev/ttyUSB0\",\"socket\":\"1.3\","
              "\"socket_label\":\"A1\",\"usb_serial\":\"A1B2\","
              "\"usb_vendor\":\"0483\",\"usb_product\":\"5740\",\"model\":\"VelkarDroneP5\","
              "\"device_version\":\"21.1.5\",\"image_file\":\"/opt/firmware/p5.bin\","
              "\"image_version\":\"21.3.28\",\"image_sha256\":\"ab\",\"outcome\":\"Update "
              "Complete\",\"ending\":\"completed\",\"seconds\":12.346,\"resends\":2}\n");
}

// A text left empty is written as null, not as "", and its key stays in the line, so each line has
// the same keys whatever was learnt about the device.
TEST(RecordLine, UnknownFieldsAreNull) {
    ServiceRecord record;
    record.port = "/dev/ttyACM0";
    record.outcome = "Failed to Connect";
    const std::string line = to_json_line(record);
    EXPECT_NE(line.find("\"socket\":null,\"socket_label\":null,\"usb_serial\":null,"
                        "\"usb_vendor\":null,\"usb_product\":null,"
                        "\"model\":null"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("\"image_sha256\":null"), std::string::npos) << line;
    EXPECT_NE(line.find("\"host\":null,\"program\":null,\"program_version\":null"),
              std::string::npos)
        << line;
}

// Compares the whole list, order included. MESSAGE is built from port, model and outcome, and
// SYSLOG_IDENTIFIER repeats the program. The last field holds the JSON line without its closing
// newline, so the entry carries the same record as the file.
TEST(RecordJournal, EntryHasTheRecordsIdItsLineAndEveryFieldByName) {
    const std::string line = to_json_line(full_record());
    EXPECT_EQ(journal_fields(full_record()),
              (std::vector<std::string>{
                  "MESSAGE_ID=046d88f8b6674a5b9314468bb2c16b80",
                  "MESSAGE=/dev/ttyUSB0 VelkarDroneP5: Update Complete",
                  "PRIORITY=6",
                  "SYSLOG_IDENTIFIER=velkar_updater_cli",
                  "VELKAR_TIME=2023-11-14T22:13:20Z",
                  "VELKAR_ENDED=2023-11-14T22:13:32Z",
                  "VELKAR_HOST=bench-07",
                  "VELKAR_PROGRAM=velkar_updater_cli",
                  "VELKAR_PROGRAM_VERSION=0.2.0",
                  "VELKAR_PORT=/dev/ttyUSB0",
                  "VELKAR_SOCKET=1.3",
                  "VELKAR_SOCKET_LABEL=A1",
                  "VELKAR_USB_SERIAL=A1B2",
                  "VELKAR_USB_VENDOR=0483",
                  "VELKAR_USB_PRODUCT=5740",
                  "VELKAR_MODEL=VelkarDroneP5",
                  "VELKAR_DEVICE_VERSION=21.1.5",
                  "VELKAR_IMAGE_FILE=/opt/firmware/p5.bin",
                  "VELKAR_IMAGE_VERSION=21.3.28",
                  "VELKAR_IMAGE_SHA256=ab",
                  "VELKAR_OUTCOME=Update Complete",
                  "VELKAR_ENDING=completed",
                  "VELKAR_SECONDS=12.346",
                  "VELKAR_RESENDS=2",
                  "VELKAR_RECORD=" + line.substr(0, line.size() - 1),
              }));
}

// Where the JSON line writes null, the journal entry drops the field. With no model the message
// also drops the space before it: "/dev/ttyACM0: Failed to Connect".
TEST(RecordJournal, UnknownFieldsAreLeftOutAndTheMessageNamesThePort) {
    ServiceRecord record;
    record.port = "/dev/ttyACM0";
    record.outcome = "Failed to Connect";
    const auto fields = journal_fields(record);
    // Relies on MESSAGE coming second, right after MESSAGE_ID; the journal tests further down
    // index the entry the same way.
    EXPECT_EQ(fields[1], "MESSAGE=/dev/ttyACM0: Failed to Connect");
    for (const auto& field : fields) {
        // A field ending in "=" would be one sent with an empty value. The field with the JSON
        // line ends in "}", so it passes.
        EXPECT_FALSE(field.ends_with("=")) << field;
        EXPECT_FALSE(field.starts_with("VELKAR_MODEL=")) << field;
        EXPECT_FALSE(field.starts_with("SYSLOG_IDENTIFIER=")) << field;
    }
}

struct EscapeCase {
    std::string name;
    std::string port;
    std::string written;
    // Needed where the writer has to change the text: a lone Latin-1 byte cannot stand in JSON, so
    // it comes back as the UTF-8 form of the same letter.
    std::optional<std::string> read_back = std::nullopt;  // when not the port itself
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class RecordEscapes : public ::testing::TestWithParam<EscapeCase> {};

// What a JSON reader makes of the line: jq, as the README reads the record.
std::string port_read_back(const std::string& line) {
    // An array rather than a pointer to a literal, because mkstemp writes the chosen name over the
    // X's; from then on it holds the path of the file.
    char pattern[] = "/tmp/record-line-XXXXXX";
    const int fd = ::mkstemp(pattern);
    // The text returned here matches no port in the rows, so a missing temporary file fails the
    // comparison and cannot pass unnoticed.
    if (fd < 0) return "no temporary file";
    ::close(fd);
    // The temporary stream is flushed and closed at the end of this statement, so jq finds the
    // whole line in the file.
    std::ofstream(pattern) << line;
    std::string read;
    // With -j jq prints the bare string and adds no newline, so the output can be compared with
    // the port as it is. If jq cannot be run the result stays empty and the comparison fails.
    if (std::FILE* jq = ::popen((std::string("jq -j .port ") + pattern).c_str(), "r")) {
        char chunk[256];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, jq)) > 0;) {
            // Appends by count, since the chunk has no terminator and may be only partly filled by
            // the last read.
            read.append(chunk, got);
        }
        ::pclose(jq);
    }
    // Removed only after pclose has waited for jq to finish reading it.
    fs::remove(pattern);
    return read;
}

// Checks three things: the exact escaped bytes, that the record stays on one line, and that a real
// JSON reader gets the text back.
TEST_P(RecordEscapes, KeepTheLineValidJson) {
    ServiceRecord record;
    record.port = GetParam().port;
    const std::string line = to_json_line(record);
    EXPECT_NE(line.find("\"port\":\"" + GetParam().written + "\","), std::string::npos) << line;
    // The first newline found must be the last character; a raw one from the port would be found
    // earlier and split the record in two.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_EQ(port_read_back(line), GetParam().read_back.value_or(GetParam().port));
}

INSTANTIATE_TEST_SUITE_P(
    OutsideTexts, RecordEscapes,
    ::testing::Values(EscapeCase{"quote", "a\"b", "a\\\"b"},
                      EscapeCase{"backslash", "a\\b", "a\\\\b"},
                      EscapeCase{"new_line", "a\nb", "a\\u000ab"},
                      EscapeCase{"carriage_return_and_tab", "\r\t", "\\u000d\\u0009"},
                      EscapeCase{"other_control", std::string("a\x01\x1f\x7f", 4),
                                 "a\\u0001\\u001f\\u007f"},
                      EscapeCase{"utf8_kept", "ttyÄ", "ttyÄ"},
                      EscapeCase{"latin1_read_as_latin1", "tty\xc4", "tty\\u00c4", "ttyÄ"},
                      EscapeCase{"line_separator", "a\u2028b", "a\\u2028b"}),
    [](const auto& info) { return info.param.name; });

struct PlaceCase {
    std::string name;
    std::optional<std::string> log_file;
    // Pointers, in the form getenv returns: null stands for a variable that is unset, which
    // differs from one set to an empty text.
    const char* xdg_state_home;
    const char* home;
    std::vector<std::string> files;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class RecordPlaces : public ::testing::TestWithParam<PlaceCase> {};

// The order is part of the result, since RecordFile::open tries the places from first to last.
TEST_P(RecordPlaces, BestFirst) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(candidate_files(c.log_file, c.xdg_state_home, c.home), c.files);
}

// A log file named by the user is the sole candidate, with nothing to fall back on. Otherwise the
// system file comes first, then one place of the user's: the state home if set and not empty, else
// .local/state under home. With neither variable the system file stands alone.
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

// Gives each test a new folder of its own, so that files, links and modes left by one test cannot
// reach another.
class RecordFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so it needs a writable string. It makes the folder
        // with mode 0700; tests about shared folders set their own mode.
        std::string pattern = (fs::temp_directory_path() / "record-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        std::error_code ignored;
        // Gives the owner full access again first, since a folder without it could not be emptied.
        // The error_code forms are used so that failed cleanup does not throw.
        fs::permissions(folder_, fs::perms::owner_all, ignored);
        fs::remove_all(folder_, ignored);
    }
    static std::string read(const fs::path& path) {
        // A file that cannot be opened reads as an empty text, so a test that means "no such file"
        // has to ask fs::exists instead.
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path folder_;
};

// Neither "a" nor "b" exists yet, so opening must make both levels. The second append must add to
// the first and not overwrite it; the newline ending each line is all that separates them.
TEST_F(RecordFolder, AppendsLinesAndMakesTheFoldersItNeeds) {
    const fs::path file = folder_ / "a" / "b" / "updates.jsonl";
    auto opened = RecordFile::open({file.string()});
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_TRUE(opened->append(full_record()).ok());
    EXPECT_TRUE(opened->append(full_record()).ok());
    const std::string line = to_json_line(full_record());
    EXPECT_EQ(read(file), line + line);
}

TEST_F(RecordFolder, TakesTheNextPlaceWhenOneCannotBeWritten) {
    const fs::path blocked = folder_ / "blocked";
    // A plain file where a folder is needed stops root as well, which taking away permissions
    // would not; the test gives the same result for either user.
    std::ofstream(blocked) << "a file where a folder should be";
    const fs::path second = folder_ / "second.jsonl";
    const auto opened = RecordFile::open({(blocked / "updates.jsonl").string(), second.string()});
    ASSERT_TRUE(opened.ok()) << opened.error();
    // path() must name the place really taken, not the first one asked for.
    EXPECT_EQ(opened->path(), second.string());
}

// What the sink hands the journal, in place of sd_journal_sendv.
struct JournalCapture {
    std::vector<std::vector<std::string>> entries;
    // The function keeps a pointer to this capture, so the capture must outlive the sink that
    // holds it and must not be moved meanwhile.
    JournalSend send() {
        return [this](const std::vector<std::string>& fields) { entries.push_back(fields); };
    }
};

// Its program, "velkar_updater", differs from the "velkar_updater_cli" of full_record, so a sink
// that kept the record's own program instead of the stamp would be found out.
const Stamp bench_stamp{"bench-07", "velkar_updater", "0.2.0"};

// The record as the sink stamped with bench_stamp writes it.
ServiceRecord stamped(ServiceRecord record) {
    record.host = bench_stamp.host;
    record.program = bench_stamp.program;
    record.program_version = bench_stamp.program_version;
    return record;
}

TEST_F(RecordFolder, SinkStampsTheBenchAndProgramOnTheLineAndTheJournalEntry) {
    const fs::path file = folder_ / "updates.jsonl";
    auto opened = RecordFile::open({file.string()});
    ASSERT_TRUE(opened.ok()) << opened.error();
    JournalCapture journal;
    ServiceRecord unstamped = full_record();
    // Cleared so that the three values expected below can come only from the stamp.
    unstamped.host = unstamped.program = unstamped.program_version = "";
    ASSERT_TRUE(RecordSink(std::move(*opened), bench_stamp, journal.send()).append(unstamped).ok());

    EXPECT_EQ(read(file), to_json_line(stamped(full_record())));
    ASSERT_EQ(journal.entries.size(), 1u);
    // The entry must be built from the stamped record, not from the one passed in; otherwise file
    // and journal would name different programs.
    EXPECT_EQ(journal.entries[0], journal_fields(stamped(full_record())));
}

TEST_F(RecordFolder, SinkWithoutAJournalWritesTheFileAlone) {
    const fs::path file = folder_ / "updates.jsonl";
    auto opened = RecordFile::open({file.string()});
    ASSERT_TRUE(opened.ok()) << opened.error();
    // A null sender means no journal: append must skip it rather than call it. The records passed
    // in already name a program here, and the stamp replaces it.
    RecordSink sink(std::move(*opened), bench_stamp, nullptr);
    ASSERT_TRUE(sink.append(full_record()).ok());
    ASSERT_TRUE(sink.append(full_record()).ok());
    const std::string line = to_json_line(stamped(full_record()));
    EXPECT_EQ(read(file), line + line);
}

TEST_F(RecordFolder, SaysWhyWhenNoPlaceCanBeWritten) {
    const fs::path blocked = folder_ / "blocked";
    std::ofstream(blocked) << "x";
    const auto opened = RecordFile::open({(blocked / "updates.jsonl").string()});
    ASSERT_FALSE(opened.ok());
    // The message has to name the path that stood in the way, so that whoever reads it knows what
    // to put right.
    EXPECT_NE(opened.error().find(blocked.string()), std::string::npos) << opened.error();
}

// What may lie under the record's name in a folder that a whole group can write to.
struct RefusedCase {
    std::string name;
    // Puts it at `record`, maybe pointing at `victim`, which must stay as it is; gives what the
    // test holds open meanwhile.
    talvex::UniqueFd (*plant)(const fs::path& record, const fs::path& victim);
    // A part of the expected error, enough to tell that the file was refused for this reason and
    // not for another.
    std::string why;
    bool needs_root = false;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

// Takes its parameter through WithParamInterface because RecordFolder already derives from Test;
// TestWithParam would bring in a second Test base.
class RecordPlanted : public RecordFolder, public ::testing::WithParamInterface<RefusedCase> {};

// Refused before anything is written, and the file anyone pointed at is left as it was.
TEST_P(RecordPlanted, IsRefusedWithTheReason) {
    // Comes before anything is planted; the skip leaves the test body at once.
    if (GetParam().needs_root && ::geteuid() != 0) GTEST_SKIP() << "needs root to chown";
    const fs::path record = folder_ / "updates.jsonl";
    const fs::path victim = folder_ / "victim";
    std::ofstream(victim) << "echo kept\n";
    // Kept until the test ends: for the FIFO row this is the read end, and closing it early would
    // turn the case into the one without a reader. The victim is written first because a hard link
    // needs an existing file.
    const talvex::UniqueFd held = GetParam().plant(record, victim);

    const auto opened = RecordFile::open({record.string()});
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().find(GetParam().why), std::string::npos) << opened.error();
    // Being refused is not enough: a writer that opened through the link and then gave up might
    // already have changed or emptied the target.
    EXPECT_EQ(read(victim), "echo kept\n");
}

INSTANTIATE_TEST_SUITE_P(
    Planted, RecordPlanted,
    ::testing::Values(RefusedCase{"link_to_a_file_of_another_user",
                                  [](const fs::path& record, const fs::path& victim) {
                                      fs::create_symlink(victim, record);
                                      return talvex::UniqueFd();
                                  },
                                  "is a symbolic link; records are never written through one"},
                      RefusedCase{"link_to_no_file_yet",
                                  [](const fs::path& record, const fs::path& victim) {
                                      // The target does not exist, so a creating open that
                                      // followed the link would make a new file at a place of the
                                      // planter's choosing.
                                      fs::create_symlink(victim.string() + ".new", record);
                                      return talvex::UniqueFd();
                                  },
                                  "is a symbolic link"},
                      RefusedCase{"fifo_without_reader",
                                  [](const fs::path& record, const fs::path&) {
                                      ::mkfifo(record.c_str(), 0600);
                                      // With nobody reading, a non-blocking open for writing fails
                                      // at once, whereas a blocking one would wait for a reader
                                      // and hang the test.
                                      return talvex::UniqueFd();
                                  },
                                  "cannot open"},
                      RefusedCase{"fifo_with_reader",
                                  [](const fs::path& record, const fs::path&) {
                                      ::mkfifo(record.c_str(), 0600);
                                      // With a reader present an open for writing succeeds, so the
                                      // refusal must come from looking at the file type.
                                      // O_NONBLOCK lets this read end open without waiting for a
                                      // writer.
                                      return talvex::UniqueFd(::open(
                                          record.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
                                  },
                                  "is not a regular file"},
                      RefusedCase{"hard_link_to_another_file",
                                  [](const fs::path& record, const fs::path& victim) {
                                      // Not the group's to write, whatever the umask.
                                      fs::permissions(victim, static_cast<fs::perms>(0644));
                                      // A hard link is an ordinary file to open, and O_NOFOLLOW
                                      // does not stop it; the link count of two is what gives it
                                      // away.
                                      fs::create_hard_link(victim, record);
                                      return talvex::UniqueFd();
                                  },
                                  "has other names (hard links)"},
                      RefusedCase{"folder",
                                  [](const fs::path& record, const fs::path&) {
                                      // A folder cannot be opened for writing, so this fails at
                                      // the open itself and not at the check for a regular file.
                                      fs::create_directory(record);
                                      return talvex::UniqueFd();
                                  },
                                  "cannot open"},
                      RefusedCase{"file_of_another_user",
                                  [](const fs::path& record, const fs::path&) {
                                      std::ofstream(record) << "";
                                      // EXPECT and not ASSERT, because ASSERT returns without a
                                      // value and this lambda has to return one. The uid needs no
                                      // account behind it.
                                      EXPECT_EQ(::chown(record.c_str(), 4242, 4242), 0);
                                      return talvex::UniqueFd();
                                  },
                                  "belongs to another user (uid 4242)", true}),
    [](const auto& info) { return info.param.name; });

// This process may write files up to `bytes` long while it lives; past that a write is cut short
// or fails, as on a full file system.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        // The default action of SIGXFSZ ends the process. Ignored, the write fails with EFBIG
        // instead, which is the error the tests want to see. This has to be in place before the
        // limit is lowered.
        ignored_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        // Lowers the soft limit only. The hard limit stays as it was, so the destructor can raise
        // the soft one again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        // Undone in reverse order: the old handler returns only once the limit is back, so no
        // write in between can raise the signal under it.
        std::signal(SIGXFSZ, ignored_);
    }
    // A copy would restore the limit when it is destroyed, possibly while the other is still meant
    // to hold it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    // The handler that was in place before, to be put back by the destructor.
    void (*ignored_)(int) = SIG_DFL;
};

struct WriteFaultCase {
    std::string name;
    std::size_t room;  // bytes the file may still grow by
    // How the reason must begin, right after the path in the message.
    std::string why;
};

void PrintTo(const WriteFaultCase& c, std::ostream* out) { *out << c.name; }

class RecordWriteFault : public RecordFolder,
                         public ::testing::WithParamInterface<WriteFaultCase> {};

// The line in the file whole or not at all; records go off with the reason and stay off, even
// once a line would fit again.
TEST_P(RecordWriteFault, LeavesNoPartLineAndTurnsRecordsOff) {
    const fs::path file = folder_ / "updates.jsonl";
    auto opened = RecordFile::open({file.string()});
    ASSERT_TRUE(opened.ok()) << opened.error();
    RecordSink sink(std::move(*opened), bench_stamp, nullptr);
    // Worked out before the limit is set, because the limit is counted from its length.
    const std::string line = to_json_line(stamped(full_record()));
    const std::string off = "Update records are off: " + file.string() + ": ";
    ASSERT_TRUE(sink.append(full_record()).ok());
    {
        // The limit is on the length of the file, which already holds one line. With a room of 10
        // the second write stores 10 bytes and then stops; with 0 it stores none. The inner block
        // lifts the limit before the checks that follow.
        const FileSizeLimit limit(line.size() + GetParam().room);
        const auto lost = sink.append(full_record());
        ASSERT_FALSE(lost.ok());
        // rfind from position 0 is a test for "begins with": it gives 0 on a match and npos
        // otherwise.
        EXPECT_EQ(lost.error().rfind(off + GetParam().why, 0), 0u) << lost.error();
    }
    // The 10 bytes that did fit must be gone again; left there, they would run into the next line
    // and spoil both.
    EXPECT_EQ(read(file), line);
    EXPECT_EQ(sink.off().value_or("").rfind(off + GetParam().why, 0), 0u);
    // The limit is gone and the line would fit now, yet the sink refuses: once off, it stays off.
    EXPECT_FALSE(sink.append(full_record()).ok());
    EXPECT_EQ(read(file), line);
}

// The journal takes the record even once the file no longer can.
TEST_F(RecordFolder, LineThatCannotBeWrittenStillReachesTheJournal) {
    const fs::path file = folder_ / "updates.jsonl";
    auto opened = RecordFile::open({file.string()});
    ASSERT_TRUE(opened.ok()) << opened.error();
    JournalCapture journal;
    RecordSink sink(std::move(*opened), bench_stamp, journal.send());
    {
        // No file may grow by even one byte, so the first line already fails.
        const FileSizeLimit limit(0);
        EXPECT_FALSE(sink.append(full_record()).ok());
    }
    EXPECT_EQ(read(file), "");
    // The failed write must not stop the entry from being sent, nor cause it to be sent twice.
    ASSERT_EQ(journal.entries.size(), 1u);
    EXPECT_EQ(journal.entries[0][1], "MESSAGE=/dev/ttyUSB0 VelkarDroneP5: Update Complete");
}

// The two rows fail in different ways: a short write is reported by the bytes that went in, a
// write that stored nothing by the system's error text.
INSTANTIATE_TEST_SUITE_P(Faults, RecordWriteFault,
                         ::testing::Values(WriteFaultCase{"part_of_the_line_fits", 10,
                                                          "only 10 of "},
                                           WriteFaultCase{"nothing_fits", 0, "File too large"}),
                         [](const auto& info) { return info.param.name; });

// A tmpfs of `options` mounted on `folder` while the value lives.
class Tmpfs {
public:
    Tmpfs(const fs::path& folder, const char* options) : folder_(folder) {
        // Mounting needs privileges that a test run often lacks. The outcome is kept rather than
        // treated as an error, so that the test can skip itself.
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
    }
    ~Tmpfs() {
        // A lazy unmount succeeds even while a file in it is still open. It runs when the test
        // body ends, before TearDown removes the folder underneath.
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    // A copy would unmount the folder a second time.
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;
    bool mounted() const { return mounted_; }

private:
    fs::path folder_;
    bool mounted_ = false;
};

// A real full file system: a tmpfs of one page, nearly filled, mounted for the test.
TEST_F(RecordFolder, FullFileSystemTakesThePartLineBack) {
    const fs::path small = folder_ / "small";
    fs::create_directory(small);
    const Tmpfs tmpfs(small, "size=4k");
    if (!tmpfs.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const fs::path file = small / "updates.jsonl";
    // Of the 4,096 bytes 4,086 are filled, which leaves room for exactly 10, far less than one
    // record.
    const std::string filler(4096 - 10, 'x');
    std::ofstream(file) << filler;
    auto opened = RecordFile::open({file.string()});
    ASSERT_TRUE(opened.ok()) << opened.error();
    RecordSink sink(std::move(*opened), bench_stamp, nullptr);
    // Here the system itself cuts the write short, so the reason reads the same as under
    // FileSizeLimit: "only 10 of" the line's bytes.
    const auto lost = sink.append(full_record());
    ASSERT_FALSE(lost.ok());
    EXPECT_NE(lost.error().find("only 10 of"), std::string::npos) << lost.error();
    // The file must be cut back to its old length, not to zero: what stood in it before stays.
    EXPECT_EQ(read(file), filler);
}

// logrotate renames the record and makes a new one under its name: a program holding the record
// follows it by name, and until the new one is there its line goes to the renamed one.
TEST_F(RecordFolder, FollowsTheRecordRotatedAwayByItsName) {
    const fs::path file = folder_ / "updates.jsonl";
    const fs::path rotated = folder_ / "updates.jsonl.1";
    auto opened = RecordFile::open({file.string()});
    ASSERT_TRUE(opened.ok()) << opened.error();
    RecordFile& record = *opened;
    ServiceRecord first = full_record();
    ServiceRecord between = full_record();
    // A port for each record, so that the lines differ and the checks show which file each went
    // to.
    between.port = "/dev/ttyUSB1";
    ServiceRecord after = full_record();
    after.port = "/dev/ttyUSB2";

    ASSERT_TRUE(record.append(first).ok());
    // The rename changes the name only; the open file is still the same one, and so the next line
    // can go there.
    fs::rename(file, rotated);
    ASSERT_TRUE(record.append(between).ok());
    // The program must not make the new file itself; that is left to whoever rotates.
    EXPECT_FALSE(fs::exists(file));
    // Stands in for the new, empty file made by the rotation. From here on the name leads to a
    // different file from the open one, and the next append must notice that.
    std::ofstream(file).close();
    ASSERT_TRUE(record.append(after).ok());
    EXPECT_EQ(read(rotated), to_json_line(first) + to_json_line(between));
    EXPECT_EQ(read(file), to_json_line(after));
}

// What takes the record's name after a rotation is checked as at the start: a link planted there
// is never written through, and the line stays in the renamed record.
TEST_F(RecordFolder, LinkPlantedAfterARotationIsNotFollowed) {
    const fs::path file = folder_ / "updates.jsonl";
    const fs::path victim = folder_ / "victim";
    std::ofstream(victim) << "echo kept\n";
    auto opened = RecordFile::open({file.string()});
    ASSERT_TRUE(opened.ok()) << opened.error();
    fs::rename(file, folder_ / "updates.jsonl.1");
    fs::create_symlink(victim, file);
    // Succeeds although the new name is refused, because the renamed record is still there to take
    // the line.
    ASSERT_TRUE(opened->append(full_record()).ok());
    EXPECT_EQ(read(victim), "echo kept\n");
    EXPECT_EQ(read(folder_ / "updates.jsonl.1"), to_json_line(full_record()));
}

// A record gone with nothing in its place: its lines would be lost, so records turn off and say
// why.
TEST_F(RecordFolder, RecordRemovedWithNoneInItsPlaceTurnsRecordsOff) {
    const fs::path file = folder_ / "updates.jsonl";
    auto opened = RecordFile::open({file.string()});
    ASSERT_TRUE(opened.ok()) << opened.error();
    RecordSink sink(std::move(*opened), bench_stamp, nullptr);
    ASSERT_TRUE(sink.append(full_record()).ok());
    // The open file can still be written to, but with its last name gone nobody could read the
    // lines afterwards. Append therefore has to look at the name and not just at whether the write
    // succeeds.
    fs::remove(file);
    const auto lost = sink.append(full_record());
    ASSERT_FALSE(lost.ok());
    // The reason is the one from opening the record again by name, checked in full because users
    // see this text.
    EXPECT_EQ(lost.error(), "Update records are off: cannot open " + file.string() +
                                ": No such file or directory");
    // Turning off must not bring the file back under its name.
    EXPECT_FALSE(fs::exists(file));
}

// Records that cannot go to the first place go to the next, and the sink says where and why, for
// the faces to show.
TEST_F(RecordFolder, SinkSaysWhereRecordsGoWhenTheFirstPlaceIsRefused) {
    const fs::path blocked = folder_ / "blocked";
    std::ofstream(blocked) << "a file where a folder should be";
    const fs::path second = folder_ / "second.jsonl";
    auto elsewhere = RecordFile::open({(blocked / "updates.jsonl").string(), second.string()});
    ASSERT_TRUE(elsewhere.ok()) << elsewhere.error();
    const RecordSink diverted(std::move(*elsewhere), bench_stamp, nullptr);
    // value_or gives an empty text when there is no message, so that the comparison fails with
    // npos and no empty optional is read.
    EXPECT_EQ(
        diverted.elsewhere().value_or("").rfind(
            "Update records go to " + second.string() + ": cannot make " + blocked.string() + ": ",
            0),
        0u)
        << diverted.elsewhere().value_or("");

    auto first = RecordFile::open({second.string(), (folder_ / "third.jsonl").string()});
    ASSERT_TRUE(first.ok()) << first.error();
    // With the first place taken there is nothing to report, although a second one was on offer.
    EXPECT_EQ(RecordSink(std::move(*first), bench_stamp, nullptr).elsewhere(), std::nullopt);
}

// The umask of whoever runs first: a record made in a folder its group shares is the group's to
// append to; elsewhere the umask is kept.
TEST_F(RecordFolder, NewRecordInAFolderOfAGroupIsWritableByTheGroupWhateverTheUmask) {
    // With this umask a file asked for with 0666 ends as 0644, without write access for the group.
    // The umask belongs to the whole process, so the old value is kept to be put back.
    const mode_t umask_before = ::umask(022);
    // The first folder lets its group write and passes its group on (setgid), so the record must
    // come out 0664. The second lets only its owner write, so the umask rules and 0644 remains.
    const std::vector<std::pair<fs::perms, fs::perms>> folder_and_record{
        {static_cast<fs::perms>(02775), static_cast<fs::perms>(0664)},
        {static_cast<fs::perms>(0755), static_cast<fs::perms>(0644)},
    };
    for (const auto& [folder_mode, record_mode] : folder_and_record) {
        // Named after the mode in decimal, so 02775 gives "1533" and 0755 gives "493"; the names
        // only have to differ.
        const fs::path folder = folder_ / std::to_string(static_cast<int>(folder_mode));
        fs::create_directory(folder);
        // Set separately because the mode of a new folder is cut by the umask, while a change of
        // permissions is not.
        fs::permissions(folder, folder_mode);
        const auto opened = RecordFile::open({(folder / "updates.jsonl").string()});
        ASSERT_TRUE(opened.ok()) << opened.error();
        EXPECT_EQ(fs::status(folder / "updates.jsonl").permissions(), record_mode)
            << "in a folder of mode " << std::oct << static_cast<int>(folder_mode);
    }
    ::umask(umask_before);
}

// What a member of the folder's group may have made of the record, in a folder closed to others
// (or not): taken when every member could append to the file anyway, refused otherwise.
struct SharedCase {
    std::string name;
    fs::perms folder_mode;
    fs::perms record_mode;
    uid_t record_owner;  // 0: root
    bool record_of_the_folders_group;
    // Adds a second name to the file, so that its link count is two, as for a planted link.
    bool member_links_it;  // a hard link of the member's own beside it
    std::string refused;   // empty: taken
};

void PrintTo(const SharedCase& c, std::ostream* out) { *out << c.name; }

class RecordOfAGroup : public RecordFolder, public ::testing::WithParamInterface<SharedCase> {};

TEST_P(RecordOfAGroup, IsTakenOnlyWhenEveryMemberMayAppendAnyway) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to chown";
    const SharedCase& c = GetParam();
    const fs::path record = folder_ / "updates.jsonl";
    std::ofstream(record).close();
    fs::permissions(record, c.record_mode);
    struct stat folder {};
    ASSERT_EQ(::stat(folder_.c_str(), &folder), 0);
    // Any group other than the folder's will do; the offset gives one without looking up an
    // existing group.
    const gid_t group = c.record_of_the_folders_group ? folder.st_gid : folder.st_gid + 4242;
    ASSERT_EQ(::chown(record.c_str(), c.record_owner, group), 0);
    if (c.member_links_it) fs::create_hard_link(record, folder_ / "mine.jsonl");
    // Comes last, after the files have been set up in the folder.
    fs::permissions(folder_, c.folder_mode);

    auto opened = RecordFile::open({record.string()});
    if (c.refused.empty()) {
        ASSERT_TRUE(opened.ok()) << opened.error();
        EXPECT_TRUE(opened->append(full_record()).ok());
        // The record must be usable, not merely opened: the line has to arrive through a file that
        // a member owns or has linked.
        EXPECT_EQ(read(record), to_json_line(full_record()));
    } else {
        ASSERT_FALSE(opened.ok());
        EXPECT_NE(opened.error().find(c.refused), std::string::npos) << opened.error();
    }
}

// Setgid and sticky, with full access for owner and group and none for others, so only members can
// reach the record.
constexpr auto closed_to_others = static_cast<fs::perms>(03770);
// The mode usual for /tmp: anyone may create names here, though the sticky bit keeps users from
// removing those of others.
constexpr auto open_to_everyone = static_cast<fs::perms>(01777);
constexpr auto group_writable = static_cast<fs::perms>(0664);
constexpr auto group_readable = static_cast<fs::perms>(0644);

// A second name is accepted when three things hold: the folder is closed to others, the group may
// write the file, and the file belongs to the folder's group. Each of the three hard-link refusals
// breaks one of them. A member's own file follows the same idea: uid 4242 with mode 0664 is taken,
// with 0644 refused.
INSTANTIATE_TEST_SUITE_P(
    Members, RecordOfAGroup,
    ::testing::Values(SharedCase{"members_hard_link_to_the_record", closed_to_others,
                                 group_writable, 0, true, true, ""},
                      SharedCase{"record_a_member_began", closed_to_others, group_writable, 4242,
                                 true, false, ""},
                      SharedCase{"hard_link_in_a_folder_open_to_everyone", open_to_everyone,
                                 group_writable, 0, true, true, "has other names (hard links)"},
                      SharedCase{"hard_link_to_a_file_the_group_may_not_write", closed_to_others,
                                 group_readable, 0, true, true, "has other names (hard links)"},
                      SharedCase{"hard_link_to_a_file_of_another_group", closed_to_others,
                                 group_writable, 0, false, true, "has other names (hard links)"},
                      SharedCase{"record_of_a_member_closed_to_the_group", closed_to_others,
                                 group_readable, 4242, true, false,
                                 "belongs to another user (uid 4242)"}),
    [](const auto& info) { return info.param.name; });

// Linux lets /dev/full be opened for writing and fails each write with "no space left". The file
// type must therefore be checked on opening, or the trouble would show only at the first record.
TEST(RecordDevice, DevFullIsNoRecord) {
    const auto opened = RecordFile::open({"/dev/full"});
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error(), "/dev/full is not a regular file");
}

}  // namespace
}  // namespace updater::record
