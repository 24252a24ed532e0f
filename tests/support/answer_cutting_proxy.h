#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

/// A loopback TCP proxy in front of a server that can lose answers: while armed, a
/// connection whose request starts with the armed request line is passed to the server as
/// usual, but once the server has answered, the answer is dropped and the client's
/// connection closed, as a time-out or a broken network would leave it; or the answer is
/// replaced by one of the test's own, as a broken or hostile server would send it. Every other
/// exchange passes unchanged. Armings add up: each request takes the first that matches.
class AnswerCuttingProxy {
public:
    AnswerCuttingProxy(std::string serverHost, int serverPort);
    ~AnswerCuttingProxy();
    AnswerCuttingProxy(const AnswerCuttingProxy&) = delete;
    AnswerCuttingProxy& operator=(const AnswerCuttingProxy&) = delete;

    int port() const;
    /// Loses the answer of the next `count` requests that start with `requestLine`
    /// (for example "POST /root/batch "): the first `passBytes` of it reach the client, then
    /// the connection closes.
    void cutAnswersOf(std::string requestLine, int count = 1, std::size_t passBytes = 0);
    /// Replaces the answer of the next request that starts with `requestLine` by a `200`
    /// carrying `body`, then closes the connection.
    void replaceAnswerOf(std::string requestLine, std::string body);
    /// How many answers were lost so far.
    int answersCut() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
