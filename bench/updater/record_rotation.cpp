// Lines of the update record lost under rotation: 16 writers, each with a record sink of its own as
// 16 programs (or one program's 16 services) would have, append 20 lines each, one every few
// milliseconds, while a real `logrotate -f` rotates the record in a loop with the given
// configuration. Then every line is looked for in the record and its rotations (zcat -f). Run as
// root (the packaged rule rotates as root:dialout).
//   record_rotation_bench CONFIG [ROUNDS]
// CONFIG names /var/log/velkar-updater/updates.jsonl; the bench points it at a folder of its own
// under the current directory, so the disk is the one the bench runs on.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "updater/update_record.hpp"

namespace {

namespace fs = std::filesystem;
using updater::record::RecordFile;
using updater::record::RecordSink;

constexpr int writers = 16;
constexpr int lines_each = 20;
constexpr auto line_gap = std::chrono::milliseconds(5);
constexpr const char* packaged_record = "/var/log/velkar-updater/updates.jsonl";

std::string read_all(std::FILE* from) {
    std::string text;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, from)) > 0;) {
        text.append(chunk, got);
    }
    return text;
}

// The packaged rule pointed at `record`.
bool write_rule(const fs::path& packaged, const fs::path& record, const fs::path& rule) {
    std::ifstream in(packaged);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto at = text.find(packaged_record);
    if (at == std::string::npos) return false;
    text.replace(at, std::string_view(packaged_record).size(), record.string());
    std::ofstream(rule) << text;
    fs::permissions(rule, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    return true;
}

updater::ServiceRecord line_of(int writer, int line) {
    updater::ServiceRecord record;
    record.port = "/dev/ttyUSB" + std::to_string(writer);
    record.resends = static_cast<std::uint32_t>(line);
    record.outcome = "Update Complete";
    return record;
}

struct Round {
    int written = 0;
    int found = 0;
    int runs = 0;  // of logrotate, each ending well
};

Round run_round(const fs::path& packaged, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path record = folder / "updates.jsonl";
    const fs::path rule = folder / "rule.conf";
    Round round;
    if (!write_rule(packaged, record, rule)) return round;
    std::ofstream(record).close();
    const updater::record::Stamp stamp{"bench", "record_rotation_bench", "0"};

    std::set<std::string> expected;
    std::vector<std::thread> threads;
    std::atomic<int> written{0};
    std::atomic<int> writing{writers};
    for (int writer = 0; writer < writers; ++writer) {
        auto file = RecordFile::open({record.string()});
        if (!file) {
            std::printf("cannot open the record: %s\n", file.error().c_str());
            return round;
        }
        for (int line = 0; line < lines_each; ++line) {
            auto stamped = line_of(writer, line);
            stamped.host = stamp.host;
            stamped.program = stamp.program;
            stamped.program_version = stamp.program_version;
            expected.insert(updater::record::to_json_line(stamped));
        }
        threads.emplace_back(
            [&, writer, sink = std::make_shared<RecordSink>(std::move(*file), stamp, nullptr)] {
                for (int line = 0; line < lines_each; ++line) {
                    if (sink->append(line_of(writer, line)).ok()) ++written;
                    std::this_thread::sleep_for(line_gap);
                }
                --writing;
            });
    }
    const std::string rotate = "logrotate -f -s '" + (folder / "state").string() + "' '" +
                               rule.string() + "' 2>>'" + (folder / "logrotate.err").string() + "'";
    while (writing > 0) {
        if (std::system(rotate.c_str()) == 0) ++round.runs;
    }
    for (auto& thread : threads) thread.join();
    round.written = written;

    const std::string all = "zcat -f '" + folder.string() + "'/updates.jsonl*";
    std::FILE* zcat = ::popen(all.c_str(), "r");
    if (zcat == nullptr) return round;
    const std::string text = read_all(zcat);
    ::pclose(zcat);
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        if (expected.erase(text.substr(start, end - start + 1)) == 1) ++round.found;
    }
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: record_rotation_bench CONFIG [ROUNDS]\n");
        return 2;
    }
    const fs::path packaged = fs::absolute(argv[1]);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const fs::path folder = fs::absolute("record-rotation-bench");
    int lost = 0;
    int written = 0;
    for (int i = 1; i <= rounds; ++i) {
        const Round round = run_round(packaged, folder);
        std::printf("round %d: %d lines written, %d found, %d lost, %d runs of logrotate\n", i,
                    round.written, round.found, round.written - round.found, round.runs);
        lost += round.written - round.found;
        written += round.written;
    }
    std::printf("%s: %d of %d lines lost over %d rounds\n", packaged.filename().c_str(), lost,
                written, rounds);
    fs::remove_all(folder);
    return 0;
}
