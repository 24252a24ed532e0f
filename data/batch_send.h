#pragma once

#include "data/rest_transport.h"

#include <chrono>
#include <string>

/// A fresh batch ID: 128 random bits as 32 hex digits, so that no two batches of a user
/// share one.
std::string newBatchId();

/// Sends a batch body that carries `batchId` and returns its true outcome. When the answer
/// is lost after the request went out (a time-out, a broken connection) the server may have
/// applied the batch, so the outcome is asked for by ID before anything is reported: the
/// server's recorded answer is returned as if it had arrived, and a batch the server never
/// received is sent again (the server applies an ID once). While the server says the batch
/// is still being applied it is waited for; an unreachable or busy server is asked again
/// for kBatchOutcomeBudget, after which the reply has status 0 and says that the outcome is
/// not known. The pauses go through the transport's read-wait listener, so the user sees
/// that the client is waiting for the server.
HttpReply sendBatch(RestTransport& transport, const std::string& body, const std::string& batchId);

inline constexpr std::chrono::milliseconds kBatchOutcomeBudget{60'000};
