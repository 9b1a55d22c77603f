#pragma once
// The fields of one update record, named and in order, for every form it is written in: the
// JSON line and the journal entry take the same list, so a new field reaches both.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "updater/service_record.hpp"

namespace updater::record {

struct RecordField {
    enum class Kind : std::uint8_t { Text, Number };
    std::string_view name;
    std::string value;  // empty: not known
    Kind kind = Kind::Text;
};

std::vector<RecordField> record_fields(const ServiceRecord& record);

}  // namespace updater::record
