#include "server/api/batch_body.h"
#include "server/api/request_json.h"
#include "server/storage/api_error.h"
#include "tests/support/batch_readings.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// The fast batch reader must read every body as the general one does: the same operations
// in the same order with their values in the same order, or the same refusal.
TEST(BatchBodyReader, ReadsEveryBodyAsTheGeneralReaderDoes) {
    const std::vector<std::string> bodies{
        R"({"table":"Port","batchId":"b-1","ops":[{"op":"update","id":7,"values":{"Rack":"R1","EditedBy":"x","EditedOn":5},"expect":{"PatchedToID":0,"Rack":"R0"}}]})",
        R"({"ops":[{"op":"add","table":"Node","values":{"NodeName":"N"}},{"op":"add","table":"Port","values":{"Distance":2,"PortNo":3}},{"op":"delete","table":"Port","id":3}],"atomic":true})",
        R"({"ops":[{"values":{"Notes":"n","TrafficID":0,"Rack":"r","CDFVR":1,"SiteID":0,"Distance":1.5},"id":3,"op":"update"}],"batchId":"b","table":"Port"})",
        R"({"table":"Port","ops":[{"op":"update","id":1,"values":{"ID":1,"ID":2}}]})",
        R"({"table":"Users","ops":[{"op":"update","id":1,"values":{"UPass":"a","UName":"b","UPass":"c"}}]})",
        R"({"table":"Port","ops":[{"op":"update","op":"update","id":1}]})",
        R"({"table":"Port","table":"Port","ops":[]})",
        R"({"table":"Port","ops":[{"op":"update","id":1,"values":{"":1}}]})",
        R"({"table":"Port","ops":[{"op":"update","id":1,"values":{"rack":"x"}}]})",
        R"({"table":"Port","ops":[{"op":"update","id":1,"values":{"Rack\u0073":"x","R\u0061ck":"y"}}]})",
        R"({"table":"Users","ops":[{"op":"update","id":1,"values":{"ID":99,"UPass":[1],"UName":"a"}}]})",
        R"({"table":"Port","ops":[{"op":"update","id":1,"values":{"Rack":"a","Rack":"b"}}]})",
        R"({"table":"Port","ops":[{"op":"add","id":4,"values":{}}]})",
        R"({"table":"Port","ops":[{"op":"delete","id":4,"values":{"Rack":1}}]})",
        R"({"table":"Port","ops":[{"op":"update","id":1.0,"values":{}}]})",
        R"({"table":"Port","ops":[{"op":"update","id":9223372036854775808}]})",
        R"({"table":"Port","ops":[{"op":"update","id":1,"values":{"PortNo":1e2}}]})",
        R"({"table":"Port","ops":[{"op":"update","id":1,"values":{"Distance":-0}}]})",
        R"({"table":"Port","ops":[{"op":"update","id":1,"values":{"Rack":null}}]})",
        R"({"table":"Port","ops":[{"op":"add","values":{}},{"op":"add","values":{"NodeID":0},"refs":{"NodeID":0}}]})",
        R"({"table":"Port","ops":[{"op":"add","expect":{"Rack":""}}]})",
        R"({"table":"Port","ops":[{"op":"move","id":1}]})",
        R"({"table":"Nope","ops":[]})",
        R"({"ops":[{"op":"add","values":{}}]})",
        R"({"table":"Port","ops":[],"batchId":"not valid!"})",
        R"({"table":"Port","ops":[],"atomic":1})",
        R"({"table":"Port","ops":[],"other":[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]})",
        R"({"table":"Port","ops":{}})",
        R"({"table":"Port","ops":[]} trailing)",
        R"([])",
        "",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        const BatchReading general = readBatchGeneral(body);
        const BatchReading fast = readBatchFast(body);
        EXPECT_EQ(fast.refusal, general.refusal);
        EXPECT_TRUE(fast.ops == general.ops);
        EXPECT_EQ(fast.atomic, general.atomic);
        EXPECT_EQ(fast.batchId, general.batchId);
    }
    // The usual bodies do take the fast way, which builds no document.
    for (std::size_t i = 0; i < 3; ++i) {
        const BatchBody read = readBatchBody(bodies[i]);
        EXPECT_TRUE(read.batchId.has_value() && read.document.is_null()) << bodies[i];
        EXPECT_FALSE(read.ops.empty());
    }
}

// Bodies read at once on several threads, each by a parser another thread used before,
// read as they do alone.
TEST(BatchBodyReader, ReadsBodiesAtOnceOnSeveralThreads) {
    std::string large = R"({"table":"Port","batchId":"big","ops":[)";
    for (int i = 0; i < 2'000; ++i)
        large += (i ? "," : "") + std::string(R"({"op":"update","id":)") + std::to_string(i + 1) +
                 R"(,"values":{"Rack":"R)" + std::to_string(i) + R"(","EditedOn":)" +
                 std::to_string(i) + "}}";
    large += "]}";
    const std::vector<std::string> bodies{
        large,
        R"({"table":"Site","ops":[{"op":"add","values":{"SiteSTAC":"A"}}]})",
        R"({"table":"Port","ops":[{"op":"update","id":1,"values":{"Rack":"a","Rack":"b"}}]})",
    };
    std::vector<std::vector<BatchOp>> expected;
    for (const std::string& body : bodies)
        expected.push_back(parseBatch(parseBody(body)));
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < mismatches.size(); ++t)
        threads.emplace_back([&, t] {
            for (std::size_t round = 0; round < 60; ++round) {
                const std::size_t which = (round + t) % bodies.size();
                if (!(readBatchBody(bodies[which]).ops == expected[which]))
                    ++mismatches[t];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(mismatches.size(), 0));
}

} // namespace
