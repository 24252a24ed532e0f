#pragma once

#include "data/connection.h"
#include "data/message_sink.h"
#include "model/records.h"
#include "tests/support/server_process.h"

#include <memory>
#include <string>
#include <string_view>

/// A message sink that drops every message: for a cache whose messages a test does not read.
struct IgnoringSink : MessageSink {
    void showMessage(std::string_view) override {}
};

/// What the view and dialog tests start from: a records server on a new demo database and a
/// connection logged in as its Admin, whose record lands in `user` (and its ID in the
/// connection's UserID). Empty when all went
/// well, else what failed.
std::string StartDemoSession(std::unique_ptr<TestServer>& server,
                             std::unique_ptr<ClientConnection>& connection, TOrmUsers& user);
