#pragma once

#include "server/connection/http_request_head.h"
#include "server/connection/http_transport.h"

#include <chrono>
#include <httplib.h>
#include <string>

/// Whether an answer leaves the connection open: the request allows it and the answer
/// does not say "Connection: close".
bool answerKeepsConnection(const RequestFraming& framing, const httplib::Response& response);

/// The status line and headers of `response`, with the framing (Content-Length or chunked)
/// and the Connection header this layer decides; handler headers of those names are dropped.
std::string answerHead(const httplib::Request& request, const httplib::Response& response,
                       bool keepAlive);

/// Writes the whole answer: the head, then the body, or the output of the response's
/// content provider (a chunked one as chunked transfer coding, each chunk written before
/// the provider is asked for the next). A HEAD request gets the head alone. False when the
/// connection must close: the peer took nothing for `stall`, went away, or the provider
/// failed mid-answer (the answer is then left unfinished, so the client sees it broken).
bool writeAnswer(Transport& transport, const httplib::Request& request,
                 const RequestFraming& framing, httplib::Response& response, bool keepAlive,
                 std::chrono::milliseconds stall);
