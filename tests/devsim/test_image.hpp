#pragma once
// A firmware image file for one test: a header for the given model and seeded filler bytes,
// removed again when the test is done.

#include <cstdint>
#include <string>
#include <vector>

#include "talvex/file.hpp"

namespace devsim_test {

class TestImage {
public:
    TestImage(std::size_t size, std::uint32_t model_number = 0x00041005, std::uint64_t seed = 7);
    TestImage(const TestImage&) = delete;
    TestImage& operator=(const TestImage&) = delete;
    ~TestImage();

    const std::string& path() const { return path_; }
    const talvex::file::EncryptedBinary& image() const { return image_; }

private:
    std::string path_;
    talvex::file::EncryptedBinary image_;
};

}  // namespace devsim_test
