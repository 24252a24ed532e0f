#pragma once

#include <string_view>

/// Where core code sends the few messages it must show. The client shows a modal box;
/// tests collect the texts.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void showMessage(std::string_view text) = 0;
};
