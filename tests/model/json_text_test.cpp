#include "model/json_text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

TEST(JsonText, EscapesWhatJsonNeedsAndPassesUtf8Through) {
    const std::string text("a\"b\\c\n\t\r\b\f\x01\x1f \xC3\xA9");
    std::string out;
    appendJsonString(out, text);
    EXPECT_EQ(out, "\"a\\\"b\\\\c\\n\\t\\r\\b\\f\\u0001\\u001f \xC3\xA9\"");
    EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), text);

    const std::string mixed = "tab\there \"quoted\" back\\slash \x01\x1f naïve 東京\n";
    out.clear();
    appendJsonString(out, mixed);
    EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), mixed);
    out.clear();
    appendJsonKey(out, "UName");
    EXPECT_EQ(out, "\"UName\":");
}

TEST(JsonText, DoublesReadBackExactlyAndStayFloats) {
    for (double value : {0.0, 0.1, 5.0, -2.5, 12.345678901234567, 123456.789, 1e300, 5e-324, -0.0,
                         std::numeric_limits<double>::min()}) {
        std::string out;
        appendJsonDouble(out, value);
        const auto parsed = nlohmann::json::parse(out);
        EXPECT_TRUE(parsed.is_number_float()) << out;
        EXPECT_EQ(parsed.get<double>(), value) << out;
    }
    for (double value : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        std::string out;
        appendJsonDouble(out, value);
        EXPECT_EQ(out, "null");
    }
}

TEST(JsonText, IntegersKeepAllSixtyFourBits) {
    for (std::int64_t value :
         {std::int64_t{0}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::min(),
          std::numeric_limits<std::int64_t>::max()}) {
        std::string out;
        appendJsonInt(out, value);
        EXPECT_EQ(out, std::to_string(value));
        EXPECT_EQ(nlohmann::json::parse(out).get<std::int64_t>(), value);
    }
}

TEST(JsonText, IllFormedUtf8BecomesReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        {"\xFF"
         "A",
         r + "A"},
        {"a\x80z", "a" + r + "z"},
        {"\xC3\xA9 \xE6\x9D\xB1 \xF0\x9F\x98\x80", "\xC3\xA9 \xE6\x9D\xB1 \xF0\x9F\x98\x80"},
        {"\xE6\x9D", r}, // cut off at the end
        {"\xE6\x9D"
         "A",
         r + "A"},                           // cut off by ASCII
        {"\xC0\xAF", r + r},                 // overlong '/'
        {"\xE0\x80\xAF", r + r + r},         // overlong, three bytes
        {"\xED\xA0\x80", r + r + r},         // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r}, // past U+10FFFF
        {"\xF0\x9F\x98"
         "\"",
         r + "\\\""}, // cut off before a quote, which is escaped
        {"\xF4\x8F\xBF\xBF\xEF\xBF\xBD", "\xF4\x8F\xBF\xBF\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        std::string out;
        appendJsonString(out, c.text);
        EXPECT_EQ(out, "\"" + c.written + "\"") << c.text;
        EXPECT_TRUE(nlohmann::json::accept(out)) << c.text;
    }
}
