#pragma once
// Names the cases of a parametrised table after the table's `name` column, so CTest lists them
// by what they are rather than by their index or a dump of their bytes.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace talvex::testing_support {

// Letters, digits and single underscores only: each run of anything else becomes one underscore.
inline std::string test_name(std::string_view text) {
    std::string name;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    if (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return test_name(info.param.name);
    }
};

}  // namespace talvex::testing_support
