#include "widgets/kiv_combo_box.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QChildEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

TKIVComboBox::TKIVComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Enter must not turn a typed beginning into a new entry.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->installEventFilter(this);
}

bool TKIVComboBox::event(QEvent* event) {
    // A new line edit (setEditable, setLineEdit) must be watched like the first one. It is
    // still being constructed here, so it cannot be told apart yet: every widget child is
    // watched, and the filter acts only on the current line edit.
    if (event->type() == QEvent::ChildAdded)
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
    return QComboBox::event(event);
}

void TKIVComboBox::SetFixedList(bool on) {
    m_fixedList = on;
    if (lineEdit())
        lineEdit()->setAcceptDrops(!on);
}

bool TKIVComboBox::BeginsAnEntry(const QString& prospective) const {
    // The entries joined as one text, each behind a line break: a match right after a line
    // break is a match at the start of an entry.
    const QString lineBreak = QStringLiteral("\r\n");
    QString entries = lineBreak;
    for (int i = 0; i < count(); ++i)
        entries += itemText(i) + lineBreak;
    const Qt::CaseSensitivity sense = m_fixedSense == csCaseInSensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return entries.contains(lineBreak + prospective, sense);
}

QString TKIVComboBox::converted(const QString& typed) const {
    switch (m_fixedCase) {
    case ecUppercase:
        return typed.toUpper();
    case ecLowerCase:
        return typed.toLower();
    case ecNormal:
        break;
    }
    return typed;
}

bool TKIVComboBox::filterInsert(const QString& typed) {
    QLineEdit* edit = lineEdit();
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (!BeginsAnEntry(edit->text().left(caret) + typed))
        return true;
    const QString insert = converted(typed);
    if (insert == typed)
        return false;
    edit->insert(insert);
    return true;
}

namespace {

bool hasControlCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 31; });
}

} // namespace

void TKIVComboBox::pasteChecked() {
    const QString pasted = QGuiApplication::clipboard()->text();
    // A line break inside the pasted text could match across two entries.
    if (pasted.isEmpty() || hasControlCharacter(pasted))
        return;
    if (!filterInsert(pasted))
        lineEdit()->insert(pasted);
}

bool TKIVComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lineEdit() || !m_fixedList)
        return QComboBox::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            pasteChecked();
            return true;
        }
        // Only the character decides: AltGr arrives as Ctrl+Alt with a printable text.
        const QString typed = key->text();
        const bool control = typed.isEmpty() || typed.front().unicode() <= 31 || typed.front().unicode() == 127;
        if (!control && filterInsert(typed))
            return true;
        return QComboBox::eventFilter(watched, event);
    }
    case QEvent::InputMethod: {
        // Composed characters (dead keys, input methods) arrive as a commit, not a key press.
        auto* input = static_cast<QInputMethodEvent*>(event);
        const QString commit = input->commitString();
        if (commit.isEmpty())
            return QComboBox::eventFilter(watched, event);
        if (hasControlCharacter(commit) || filterInsert(commit)) {
            QInputMethodEvent withoutCommit(input->preeditString(), input->attributes());
            QCoreApplication::sendEvent(lineEdit(), &withoutCommit);
            return true;
        }
        return QComboBox::eventFilter(watched, event);
    }
    case QEvent::ContextMenu: {
        // The standard menu, with its paste routed through the same rule.
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        QMenu* menu = lineEdit()->createStandardContextMenu();
        const QString pasteText = QLineEdit::tr("&Paste");
        const QString pasteKey = u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* action : menu->actions()) {
            // The standard menu names its actions only by their (translated) texts.
            const QString text = action->text();
            if (text.section(u'\t', 0, 0) == pasteText || (!pasteKey.isEmpty() && text.endsWith(pasteKey))) {
                disconnect(action, &QAction::triggered, nullptr, nullptr);
                connect(action, &QAction::triggered, this, &TKIVComboBox::pasteChecked);
            }
        }
        menu->exec(menuEvent->globalPos());
        delete menu;
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The X11 selection paste of the middle button would bypass the rule.
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
        return QComboBox::eventFilter(watched, event);
    }
}
