#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

/// A loopback TCP proxy in front of a server that can lose answers: while armed, a
/// connection whose request starts with the armed request line is passed to the server as
/// usual, but once the server has answered, the answer is dropped and the client's
/// connection closed, as a time-out or a broken network would leave it. Every other
/// exchange passes unchanged.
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
    /// How many answers were lost so far.
    int answersCut() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
