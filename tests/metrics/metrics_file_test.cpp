/*
 * Replaces metrics files in real temporary folders, and checks how the file's path is chosen. The
 * replace tests go through MetricsFile and then look at the disk: the text, the mode, the entries
 * beside the file, and what a second thread reads during 500 writes. The path tests expect
 * metrics_path to take the option first, then the environment variable, then the folder. That
 * variable belongs to the whole process, so a scoped guard sets it and must live as long as the
 * calls it is meant for.
 */
#include "metrics/metrics_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "file_text.hpp"
#include "temp_folder.hpp"

namespace metrics {
namespace {

using talvex::testing_support::TempFolder;
using testing_support::read_whole;

// Counts direct entries, hidden ones too, so a temporary file left beside the target shows as a
// second entry.
std::size_t entries_in(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

TEST(MetricsFile, ReplacesTheFileReadableByAllAndLeavesNothingBeside) {
    const TempFolder folder;
    const MetricsFile file(folder.path() / "velkar_updater.prom");
    // Under this mask a file created with mode 0644 comes out as 0600, so the check below passes
    // only if replace sets the mode whatever the mask is. The mask is process-wide, hence the
    // restore.
    const auto old_mask = ::umask(077);
    ASSERT_TRUE(file.replace("velkar_updater_devices_in_service 1\n"));
    // The first call creates the file; this one has to replace an existing one.
    ASSERT_TRUE(file.replace("velkar_updater_devices_in_service 2\n"));
    ::umask(old_mask);

    EXPECT_EQ(read_whole(file.path()), "velkar_updater_devices_in_service 2\n");
    struct stat status {};
    ASSERT_EQ(::stat(file.path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644U);
    EXPECT_EQ(entries_in(folder.path()), 1U);
}

TEST(MetricsFile, SaysWhyItCouldNotWrite) {
    const TempFolder folder;
    // The folder "gone" is never created, so there is nowhere to put the file.
    const MetricsFile file(folder.path() / "gone" / "velkar_updater.prom");
    const auto written = file.replace("x 1\n");
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find(file.path().string()), std::string::npos) << written.error();
    EXPECT_NE(written.error().find("No such file or directory"), std::string::npos)
        << written.error();
}

// A folder in the way of the rename: the old file stays, and no temporary file is left behind.
TEST(MetricsFile, KeepsTheOldFileWhenTheReplaceFails) {
    const TempFolder folder;
    const auto path = folder.path() / "velkar_updater.prom";
    std::filesystem::create_directory(path);
    // A file cannot be renamed over a directory, and the entry inside lets the test see that the
    // directory was left as it was.
    std::ofstream(path / "inside") << "kept";
    EXPECT_FALSE(MetricsFile(path).replace("x 1\n"));
    EXPECT_EQ(read_whole(path / "inside"), "kept");
    EXPECT_EQ(entries_in(folder.path()), 1U);
}

// node_exporter reads the file whenever it is scraped: it must never find a part of one.
TEST(MetricsFile, AReaderNeverSeesAHalfWrittenFile) {
    const TempFolder folder;
    const MetricsFile file(folder.path() / "velkar_updater.prom");
    // Two whole texts of different lengths, each ending with its own last line.
    const std::string short_text = std::string(100, 's') + "\n# end short\n";
    // At over 256 KiB against 113 bytes, writing this text in place would take long enough for the
    // reader to catch a part of it.
    const std::string long_text = std::string(256 * 1024, 'l') + "\n# end long\n";
    ASSERT_TRUE(file.replace(short_text));

    // Holds the writer back until the reader has finished one read; otherwise all 500 writes could
    // be over before the thread starts.
    std::promise<void> reading;
    std::atomic<bool> writing_done = false;
    std::size_t reads = 0;
    std::size_t torn = 0;
    std::thread reader([&] {
        bool first = true;
        do {
            const auto text = read_whole(file.path());
            // The promise may be set only once, as a second set_value throws. The do-while makes
            // sure that the first read happens, so the wait below ends.
            if (std::exchange(first, false)) reading.set_value();
            ++reads;
            // A missing file reads as an empty text and so counts as torn too: the path must never
            // be vacant between two writes.
            if (text != short_text && text != long_text) ++torn;
        } while (!writing_done);
    });
    reading.get_future().wait();
    std::size_t failed = 0;
    // Failures are counted, not asserted, because an early return would destroy a thread that is
    // still joinable and end the program.
    for (int i = 0; i < 500; ++i) failed += !file.replace(i % 2 == 0 ? long_text : short_text);
    writing_done = true;
    // The two counters are plain integers, so they may be read here only once the reader has been
    // joined.
    reader.join();
    EXPECT_EQ(failed, 0U);
    EXPECT_EQ(torn, 0U) << "of " << reads << " reads";
}

// Sets VELKAR_METRICS_FILE (or unsets it, given none) for one test, and puts back what was there:
// the tests run with it set, so that no program they start writes to the machine's own folder.
class MetricsFileVariable {
public:
    explicit MetricsFileVariable(const char* value) {
        // Copied at once, since the pointer from getenv may not outlive the setenv or unsetenv
        // that follows.
        if (const char* before = std::getenv(name)) before_ = before;
        value == nullptr ? ::unsetenv(name) : ::setenv(name, value, 1);
    }
    ~MetricsFileVariable() { before_ ? ::setenv(name, before_->c_str(), 1) : ::unsetenv(name); }

private:
    static constexpr const char* name = "VELKAR_METRICS_FILE";
    std::optional<std::string> before_;
};

TEST(MetricsPath, TheOptionFirstThenTheTextfileFolderWhenWritable) {
    // Without this, a value in the environment would be taken before the folder and hide the
    // results below.
    const MetricsFileVariable unset(nullptr);
    const TempFolder folder;
    EXPECT_EQ(metrics_path(std::string("/tmp/m.prom"), folder.path()), "/tmp/m.prom");
    EXPECT_EQ(metrics_path(std::nullopt, folder.path()), folder.path() / "velkar_updater.prom");
    EXPECT_EQ(metrics_path(std::nullopt, folder.path() / "absent"), std::nullopt);
    // A path that exists but is no folder must be turned down as well.
    std::ofstream(folder.path() / "plain") << "";
    EXPECT_EQ(metrics_path(std::nullopt, folder.path() / "plain"), std::nullopt);
}

TEST(MetricsPath, TheVariableComesAfterTheOptionAndBeforeTheFolder) {
    const TempFolder folder;
    {
        const MetricsFileVariable chosen("/tmp/chosen.prom");
        EXPECT_EQ(metrics_path(std::string("/tmp/m.prom"), folder.path()), "/tmp/m.prom");
        EXPECT_EQ(metrics_path(std::nullopt, folder.path()), "/tmp/chosen.prom");
    }
    const MetricsFileVariable empty("");
    // The folder is the writable one used above, so it is the variable that turns the file off
    // here.
    EXPECT_EQ(metrics_path(std::nullopt, folder.path()), std::nullopt);
}

}  // namespace
}  // namespace metrics
