#include "widgets/message_box.h"

#include "model/integer_text.h"
#include "widgets/qt_text.h"

#include <QApplication>
#include <QMessageBox>

namespace {

MessageHook& messageHook() {
    static MessageHook hook;
    return hook;
}

} // namespace

void ShowMessage(const QString& text, QWidget* parent) {
    if (const MessageHook& hook = messageHook()) {
        hook(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

void ShowMessage(std::string_view text, QWidget* parent) {
    ShowMessage(toQString(text), parent);
}

void SetMessageHook(MessageHook hook) {
    messageHook() = std::move(hook);
}

MessageCollector::MessageCollector() {
    SetMessageHook([this](const QString& text) { Texts.append(text); });
}

MessageCollector::~MessageCollector() {
    SetMessageHook(nullptr);
}

void BoxMessageSink::showMessage(std::string_view text) {
    ShowMessage(text, m_parent);
}

std::optional<std::int64_t> IntegerOrMessage(const QString& text, QWidget* parent) {
    if (const auto value = parseWholeInteger(toUtf8String(text)))
        return value;
    ShowMessage(invalidIntegerMessage(toUtf8String(text)), parent);
    return std::nullopt;
}
