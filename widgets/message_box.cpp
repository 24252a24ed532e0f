#include "widgets/message_box.h"

#include "widgets/qt_text.h"

#include <QApplication>
#include <QMessageBox>

#include <charconv>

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
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

void ShowMessage(std::string_view text, QWidget* parent) { ShowMessage(toQString(text), parent); }

void SetMessageHook(MessageHook hook) { messageHook() = std::move(hook); }

MessageCollector::MessageCollector() {
    SetMessageHook([this](const QString& text) { Texts.append(text); });
}

MessageCollector::~MessageCollector() { SetMessageHook(nullptr); }

void BoxMessageSink::showMessage(std::string_view text) { ShowMessage(text, m_parent); }

std::optional<std::int64_t> IntegerOrMessage(const QString& text, QWidget* parent) {
    const std::string bytes = toUtf8String(text);
    std::size_t start = bytes.find_first_not_of(' ');
    if (start == std::string::npos)
        start = bytes.size();
    const char* first = bytes.data() + start;
    const char* last = bytes.data() + bytes.size();
    const bool plus = first != last && *first == '+';
    if (plus)
        ++first;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc() && end == last && !(plus && *first == '-'))
        return value;
    ShowMessage(QStringLiteral("\"%1\" is an invalid integer").arg(text), parent);
    return std::nullopt;
}
