#include "data/rest_client.h"
#include "model/digest.h"
#include "model/records.h"
#include "tests/support/answer_cutting_proxy.h"
#include "tests/support/server_process.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class LostBatchAnswers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.ok()) << m_server.error();
        TOrmUsers user;
        ASSERT_TRUE(m_client.Login(m_server.adminName(), md5Hex(m_server.adminPassword()), user))
            << m_client.LastError();
    }

    // Sites of that STAC prefix as the server holds them, read past the proxy.
    long long sitesNamed(const std::string& prefix) {
        TRestClient direct(ServerAddress{m_server.host(), m_server.port(), false});
        TOrmUsers user;
        EXPECT_TRUE(direct.Login(m_server.adminName(), md5Hex(m_server.adminPassword()), user));
        std::vector<TOrmSite> sites;
        EXPECT_TRUE(direct.RetrieveIList(sites, "SiteSTAC LIKE ?", {SqlValue{prefix + "%"}}))
            << direct.LastError();
        return static_cast<long long>(sites.size());
    }

    TestServer m_server;
    AnswerCuttingProxy m_proxy{m_server.host(), m_server.port()};
    TRestClient m_client{ServerAddress{"127.0.0.1", m_proxy.port(), false}};
};

TRestBatch siteAdds(const std::string& prefix, int count) {
    TRestBatch batch("Site");
    for (int i = 0; i < count; ++i) {
        TOrmSite site;
        site.SiteSTAC = prefix + std::to_string(i);
        batch.Add(site);
    }
    return batch;
}

// The server applied the batch and its answer never arrived: the client learns the outcome
// by the batch's ID and reports the success with the new IDs, and nothing is applied twice.
TEST_F(LostBatchAnswers, AnAppliedBatchIsReportedAppliedOnce) {
    TRestBatch batch = siteAdds("LOST", 3);
    m_proxy.cutAnswersOf("POST /root/batch ");
    std::vector<TID> ids;
    std::int64_t applied = -1;
    EXPECT_EQ(m_client.BatchSend(batch, &applied, &ids), 200) << m_client.LastError();
    EXPECT_EQ(m_proxy.answersCut(), 1) << "the answer must really have been lost";
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_TRUE(std::all_of(ids.begin(), ids.end(), [](TID id) { return id > 0; }));
    EXPECT_EQ(m_client.LastStatus(), 200);
    EXPECT_EQ(sitesNamed("LOST"), 3);
}

// A refusal whose answer was lost is reported as the server's refusal, with what it kept.
TEST_F(LostBatchAnswers, ARefusedBatchIsReportedRefused) {
    TRestBatch batch = siteAdds("GONE", 2);
    batch.Delete("Site", 99'999'999);
    m_proxy.cutAnswersOf("POST /root/batch ");
    std::int64_t applied = -1;
    EXPECT_EQ(m_client.BatchSend(batch, &applied), 404);
    EXPECT_EQ(m_proxy.answersCut(), 1);
    EXPECT_EQ(applied, 0);
    EXPECT_NE(m_client.LastError().find("operation 3"), std::string::npos) << m_client.LastError();
    EXPECT_EQ(sitesNamed("GONE"), 0);
}

// With the outcome question's answer lost too, the client keeps asking until it is told.
TEST_F(LostBatchAnswers, TheQuestionIsAskedAgainWhenItsAnswerIsLostToo) {
    TRestBatch batch = siteAdds("TWICE", 2);
    m_proxy.cutAnswersOf("POST /root/batch", 2); // the batch and then its outcome question
    std::vector<TID> ids;
    EXPECT_EQ(m_client.BatchSend(batch, nullptr, &ids), 200) << m_client.LastError();
    EXPECT_EQ(m_proxy.answersCut(), 2);
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(sitesNamed("TWICE"), 2);
}

// An outcome answer that is not one (a broken or hostile server) reads as "not known", with
// a message, whatever its shape; the client neither crashes nor reports a success.
TEST_F(LostBatchAnswers, AMalformedOutcomeIsReportedUnknown) {
    const std::vector<std::string> malformed = {
        "[]",
        "5",
        "not json",
        R"({"state":5})",
        R"({"state":"failed","status":"x"})",
        R"({"state":"failed","status":200})",
        R"({"state":"failed","error":7})",
        R"({"state":"failed","applied":"3"})",
        R"({"state":"applied","ids":"41"})",
        R"({"state":"applied","ids":[41,"42"]})",
        R"({"state":"done"})",
    };
    for (const std::string& body : malformed) {
        SCOPED_TRACE(body);
        TRestBatch batch = siteAdds("ODD", 1);
        m_proxy.cutAnswersOf("POST /root/batch ");
        m_proxy.replaceAnswerOf("POST /root/batch/outcome ", body);
        std::vector<TID> ids;
        std::int64_t applied = -1;
        EXPECT_EQ(m_client.BatchSend(batch, &applied, &ids), 0);
        EXPECT_TRUE(ids.empty());
        EXPECT_EQ(m_client.LastStatus(), 0);
        EXPECT_NE(m_client.LastError().find("could not be read"), std::string::npos)
            << m_client.LastError();
    }
    EXPECT_EQ(m_proxy.answersCut(), 2 * static_cast<int>(malformed.size()));
}

} // namespace
