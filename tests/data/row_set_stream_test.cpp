#include "data/row_set_framer.h"
#include "data/row_set_stream.h"
#include "model/records.h"
#include "tests/support/records_text.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// `count` rows of ports whose texts hold what a framer must not take for layout.
std::string portAnswer(int count) {
    std::string body = R"({"fields":["ID","SiteID","Rack","Notes","Distance"],"rows":[)";
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            body += ',';
        body += "[" + std::to_string(i) + ",7,\"R]" + std::to_string(i) + R"(\"[x\\",")" +
                (i % 3 ? "a,b]" : "\\u00e9\\n") + "\"," + std::to_string(i) + ".5]";
    }
    return body + "]}";
}

// Feeds `body` in pieces of `pieceBytes`, reading runs of at least `runBytes`.
template <class R>
bool streamed(RowSetDecoder& decoder, const std::string& body, std::size_t pieceBytes,
              std::size_t runBytes, std::vector<R>& records) {
    RowSetStream<R> stream(decoder, records, runBytes);
    for (std::size_t at = 0; at < body.size(); at += pieceBytes)
        stream.take(std::string_view(body).substr(at, pieceBytes));
    return stream.finish();
}

TEST(RowSetFramer, TakesCompleteRowsOfTheServersLayoutOnly) {
    using State = RowSetFramer::State;
    const struct {
        const char* text;
        State state;
        const char* rows; // every complete row taken, one from the next parted by '|'
    } cases[] = {
        {R"({"fields":["ID","Rack"],"rows":[[1,"a"],[2,"b"]]})", State::End, R"([1,"a"]|[2,"b"])"},
        {R"({"fields":["ID"],"rows":[]})", State::End, ""},
        {"{\"fields\":[\"ID\"],\"rows\":[[1]]}\n ", State::End, "[1]"},
        {R"({"fields":["I]D","x\"],"],"rows":[[1,"]\"[{"],[2]]})", State::End,
         R"([1,"]\"[{"]|[2])"},
        {R"({"fields":["ID"],"rows":[[1,"a\\"],[2,"\\\""]]})", State::End,
         R"([1,"a\\"]|[2,"\\\""])"},
        {R"({"fields":["ID"],"rows":[[1],[2)", State::Rows, "[1]"},
        {R"({"fields":["ID","Ra)", State::Head, ""},
        {R"({"fields":["ID"],"ro)", State::Head, ""},
        // Valid answers in another layout, and faults: all left to the whole decoder.
        {R"({"fields": ["ID"],"rows":[[1]]})", State::Irregular, ""},
        {R"({"rows":[[1]],"fields":["ID"]})", State::Irregular, ""},
        {R"({"fields":["ID"],"rows":[[1], [2]]})", State::Irregular, "[1]"},
        {R"({"fields":["ID"],"rows":[[1],[[2]]]})", State::Irregular, "[1]"},
        {R"({"fields":["ID"],"rows":[[1],]})", State::Irregular, "[1]"},
        {R"({"fields":["ID"],"rows":[[1]],"more":1})", State::Irregular, "[1]"},
        {R"({"fields":["ID"],"rows":[[1]]}})", State::Irregular, "[1]"},
        {R"( {"fields":["ID"],"rows":[]})", State::Irregular, ""},
        {"", State::Head, ""},
    };
    for (const auto& c : cases) {
        for (const std::size_t step : {std::size_t{1}, std::size_t{5}, std::size_t{1000}}) {
            // Byte by byte, each row is taken as soon as it is complete, on its own.
            const char joint = step == 1 ? '|' : ',';
            std::string expected = c.rows;
            if (step > 1)
                std::replace(expected.begin(), expected.end(), '|', ',');
            const std::string text = c.text;
            RowSetFramer framer;
            std::string taken;
            for (std::size_t at = 0; at < text.size() && framer.state() != State::Irregular;
                 at += step) {
                framer.scan(std::string_view(text).substr(0, std::min(text.size(), at + step)));
                if (const auto rows = framer.takeRows(text); !rows.empty())
                    taken +=
                        (taken.empty() ? std::string() : std::string(1, joint)) + std::string(rows);
            }
            EXPECT_EQ(framer.state(), c.state) << c.text << " in steps of " << step;
            EXPECT_EQ(taken, expected) << c.text << " in steps of " << step;
        }
    }
}

TEST(RowSetStream, GivesWhatTheWholeAnswerDecodesToHoweverItArrives) {
    const std::string answers[] = {
        portAnswer(400), // runs are read while it arrives
        portAnswer(1),
        R"({"fields":["ID"],"rows":[]})",
        R"({"rows": [[2, "x"]], "fields": ["ID", "Rack"], "other": 1})",
        R"({"fields":["ID","Unknown","Rack"],"rows":[[1,[2,{"a":3}],"R1"]]})",
        R"({"fields":["ID","Rack"],"rows":[[1,"ok"],[2,true]]})",
        R"({"fields":["ID","Rack"],"rows":[[1,"ok"],[2,"\x01"]]})",
        R"({"fields":["ID","Rack"],"rows":[[1,"ok"],[2,"open)",
        R"({"fields":["ID","Rack"],"rows":[[1,"ok"]]}trailing)",
        R"({"fields":[7],"rows":[[1]]})",
        "{\"fields\":[\"ID\",\"Rack\"],\"rows\":[[1,\"\xff\"]]}",
        "",
    };
    RowSetDecoder decoder;
    for (const std::string& answer : answers) {
        std::string whole = answer;
        std::vector<TOrmPort> expected;
        const bool wholeOk = decoder.decode(whole, expected);
        whole = answer;
        TOrmTable::Impl expectedTable;
        const bool wholeTableOk = decoder.decodeTable(whole, expectedTable);
        for (const std::size_t piece :
             {std::size_t{1}, std::size_t{7}, std::size_t{4096}, answer.size() + 1}) {
            for (const std::size_t run : {std::size_t{1}, RowSetArrival::kRunBytes}) {
                const std::string where =
                    answer.substr(0, 80) + " in pieces of " + std::to_string(piece);
                std::vector<TOrmPort> ports(2);
                EXPECT_EQ(streamed(decoder, answer, piece, run, ports), wholeOk) << where;
                EXPECT_EQ(recordsText(ports), recordsText(expected)) << where;

                TOrmTable::Impl table;
                TableStream stream(decoder, table, run);
                for (std::size_t at = 0; at < answer.size(); at += piece)
                    stream.take(std::string_view(answer).substr(at, piece));
                ASSERT_EQ(stream.finish(), wholeTableOk) << where;
                if (wholeTableOk) {
                    EXPECT_EQ(tableText(table), tableText(expectedTable)) << where;
                }
            }
        }
    }
    std::vector<TOrmPort> ports;
    ASSERT_TRUE(streamed(decoder, portAnswer(400), 100, 1, ports));
    ASSERT_EQ(ports.size(), 400u);
    EXPECT_EQ(ports[399].Rack, "R]400\"[x\\");
    EXPECT_EQ(ports[2].Notes, "\xc3\xa9\n");
}

TEST(RowSetStream, ARestartForgetsWhatTheEarlierTryBrought) {
    RowSetDecoder decoder;
    std::vector<TOrmPort> ports;
    RowSetStream<TOrmPort> stream(decoder, ports, 1);
    const std::string first = portAnswer(300);
    stream.take(std::string_view(first).substr(0, first.size() / 2));
    ASSERT_FALSE(ports.empty()) << "rows are read before the answer is in";
    stream.restart();
    EXPECT_TRUE(ports.empty());
    const std::string second = portAnswer(2);
    stream.take(second);
    ASSERT_TRUE(stream.finish());
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[1].ID, 2);
}

} // namespace
