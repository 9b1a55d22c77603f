// The bench rows as the page receives them: built through the engine library's value functions.

#include "device_rows_value.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string page_data(const gui::ScriptValue& value) {
    const SciterValue& raw = value.raw();
    EXPECT_EQ(raw.type, SV_ARRAY);
    return raw.text == nullptr ? "" : raw.text;
}

TEST(DeviceRowsValue, IsAnArrayOfRowObjectsInPlugOrder) {
    const SciterApi& api = *SciterAPI();
    const std::vector<faces::DeviceRow> rows = {
        {"/dev/ttyUSB1", "VelkarDroneP5", "21.1.5 -> 21.3.28", 37.21, "12 sec / 30 sec / 42 sec",
         false},
        {"/dev/ttyUSB0", "", "", 0.0, "Failed to Connect", true},
    };
    EXPECT_EQ(page_data(gui::device_rows_value(api, rows)),
              R"([{"port":"/dev/ttyUSB1","model":"VelkarDroneP5","versions":"21.1.5 -> 21.3.28",)"
              R"("progress":37210,"status":"12 sec / 30 sec / 42 sec","ended":false,)"
              R"("place":"","tone":""},)"
              R"({"port":"/dev/ttyUSB0","model":"","versions":"","progress":0,)"
              R"("status":"Failed to Connect","ended":true,"place":"","tone":""}])");
}

// Texts from devices and files stay data: quotes, markup and line ends are escaped, not run.
TEST(DeviceRowsValue, KeepsHostileTextsAsData) {
    const SciterApi& api = *SciterAPI();
    const std::vector<faces::DeviceRow> rows = {
        {"\"]);alert(1);//", "</script><b>", "a\\b\nc", 100.0, "Update Complete", true}};
    EXPECT_EQ(
        page_data(gui::device_rows_value(api, rows)),
        R"([{"port":"\"]);alert(1);//","model":"</script><b>","versions":"a\\b\u000ac",)"
        R"("progress":100000,"status":"Update Complete","ended":true,"place":"","tone":""}])");
}

// A label or device text can neither reorder nor break the page's line: bidirectional controls
// and line separators reach the page as \u{hex}, what else is in the text as it is.
TEST(DeviceRowsValue, EscapesWhatWouldReorderOrBreakALine) {
    const SciterApi& api = *SciterAPI();
    faces::DeviceRow row{"/dev/ttyUSB0", "P5\u2028x", "", 0.0, "é\u202Eok", false};
    row.place = "A1\u2066\u2069";
    EXPECT_EQ(page_data(gui::device_rows_value(api, {row})),
              R"([{"port":"/dev/ttyUSB0","model":"P5\\u{2028}x","versions":"","progress":0,)"
              R"("status":"é\\u{202e}ok","ended":false,"place":"A1\\u{2066}\\u{2069}",)"
              R"("tone":""}])");
}

TEST(DeviceRowsValue, NoRowsGiveNothingWhichThePageTakesForNoBench) {
    const SciterApi& api = *SciterAPI();
    EXPECT_EQ(gui::device_rows_value(api, {}).raw().type, SV_UNDEFINED);
}

// A value of another kind cannot be turned into an array or a map.
TEST(DeviceRowsValue, OtherValuesRefuseItems) {
    const SciterApi& api = *SciterAPI();
    auto text = gui::ScriptValue::text(api, "not a list");
    EXPECT_FALSE(text.append(gui::ScriptValue::integer(api, 1)));
    EXPECT_FALSE(text.set_item("key", gui::ScriptValue::integer(api, 1)));
    EXPECT_EQ(std::string(text.raw().text), "not a list");
}

}  // namespace
