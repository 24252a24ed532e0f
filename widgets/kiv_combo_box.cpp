#include "widgets/kiv_combo_box.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

TKIVComboBox::TKIVComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Enter must not turn a typed beginning into a new entry.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->installEventFilter(this);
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

void TKIVComboBox::pasteChecked() {
    const QString pasted = QGuiApplication::clipboard()->text();
    if (!pasted.isEmpty() && !filterInsert(pasted))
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
        const QString typed = key->text();
        const bool control = typed.isEmpty() || typed.front().unicode() <= 31 || typed.front().unicode() == 127 ||
                             (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        if (!control && filterInsert(typed))
            return true;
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
