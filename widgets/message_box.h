#pragma once

#include "data/message_sink.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

class QWidget;

/// Shows `text` exactly, in a modal message box with an OK button. While a message hook is
/// set, the text goes to the hook instead and nothing is shown.
void ShowMessage(const QString& text, QWidget* parent = nullptr);
void ShowMessage(std::string_view text, QWidget* parent = nullptr);

/// Tests: routes every ShowMessage to `hook` (null restores the boxes).
using MessageHook = std::function<void(const QString& text)>;
void SetMessageHook(MessageHook hook);

/// Tests: collects every message shown while it lives, instead of showing boxes.
class MessageCollector {
public:
    MessageCollector();
    ~MessageCollector();
    MessageCollector(const MessageCollector&) = delete;
    MessageCollector& operator=(const MessageCollector&) = delete;

    QStringList Texts;
};

/// The client's message sink for the core: ShowMessage for each message.
class BoxMessageSink : public MessageSink {
public:
    explicit BoxMessageSink(QWidget* parent = nullptr) : m_parent(parent) {}
    void showMessage(std::string_view text) override;

private:
    QWidget* m_parent;
};

/// Reads a whole integer the way the records' forms do (optional blanks before it, an
/// optional sign, decimal digits, nothing after, within 64 bits). Otherwise shows the
/// standard conversion message `"abc" is an invalid integer` and returns nothing.
std::optional<std::int64_t> IntegerOrMessage(const QString& text, QWidget* parent = nullptr);
