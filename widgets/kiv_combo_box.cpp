#include "widgets/kiv_combo_box.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

/// The line edit's validator: every change of its text, whatever brought it, passes here.
class TFixedListValidator : public QValidator {
public:
    explicit TFixedListValidator(TKIVComboBox* box) : QValidator(box), m_box(box) {}

    State validate(QString& input, int& pos) const override {
        return m_box->acceptEdit(input, pos) ? Acceptable : Invalid;
    }

private:
    TKIVComboBox* m_box;
};

namespace {

bool hasControlCharacter(QStringView text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() <= 31 || c.unicode() == 127; });
}

qsizetype commonPrefixLength(QStringView a, QStringView b) {
    return std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first -
           a.begin();
}

qsizetype commonSuffixLength(QStringView a, QStringView b) {
    return std::mismatch(a.rbegin(), a.rbegin() + std::min(a.size(), b.size()), b.rbegin()).first -
           a.rbegin();
}

/// Where one edit put new characters: [start, end) of the new text; empty when it only
/// removed some.
struct TTypedSpan {
    qsizetype start = 0;
    qsizetype end = 0;
};

TTypedSpan typedSpan(QStringView before, QStringView after, qsizetype caret) {
    // Backspace, Delete and cut leave the caret where the removed characters were. (A selection
    // replaced by its own first characters looks the same, and leaves the same text.)
    if (after.size() < before.size() && before.startsWith(after.first(caret)) &&
        before.endsWith(after.sliced(caret)))
        return {caret, caret};
    // Typing, a paste and an input method's commit leave the caret behind what they put in; if
    // an input method moved it elsewhere, the new part is what differs between the two texts.
    qsizetype end = caret;
    if (!before.endsWith(after.sliced(caret))) {
        const qsizetype prefix = commonPrefixLength(before, after);
        end = after.size() - commonSuffixLength(before.sliced(prefix), after.sliced(prefix));
    }
    const qsizetype kept = after.size() - end;
    return {commonPrefixLength(before.first(before.size() - kept), after.first(end)), end};
}

} // namespace

TKIVComboBox::TKIVComboBox(QWidget* parent) : QComboBox(parent) {
    // Made here, not among the members: adding it as a child already runs event().
    m_validator = new TFixedListValidator(this);
    setEditable(true);
    // Enter must not turn a typed beginning into a new entry.
    setInsertPolicy(QComboBox::NoInsert);
    watchLineEdit();
}

bool TKIVComboBox::event(QEvent* event) {
    // A new line edit (setEditable, setLineEdit) gets the rule like the first one. It is still
    // being built when it is added, so every widget child is watched, and its first event, or
    // the box's, finds the current line edit.
    if (event->type() == QEvent::ChildAdded)
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
    watchLineEdit();
    return QComboBox::event(event);
}

bool TKIVComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit()) {
        watchLineEdit();
        if (event->type() == QEvent::KeyPress && refusesKey(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TKIVComboBox::keyPressEvent(QKeyEvent* event) {
    // The focused box hands keys to its line edit directly, past the edit's event filters.
    if (refusesKey(*event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool TKIVComboBox::refusesKey(const QKeyEvent& key) const {
    const QLineEdit* edit = lineEdit();
    const QString typed = key.text();
    // Control (or Command) without Alt makes a shortcut (paste, undo), which the edit's
    // validator holds to the rule; Control with Alt is AltGr, which types.
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    const bool shortcut =
        (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !(modifiers & Qt::AltModifier);
    if (!m_fixedList || !edit || edit->isReadOnly() || typed.isEmpty() || shortcut ||
        hasControlCharacter(typed))
        return false;
    // The character goes where the selection starts, or at the caret.
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    return !BeginsAnEntry(edit->text().left(start) + typed);
}

void TKIVComboBox::watchLineEdit() {
    QLineEdit* edit = lineEdit();
    if (!m_validator || edit == m_watchedEdit)
        return;
    m_watchedEdit = edit;
    if (!edit)
        return;
    edit->setValidator(m_validator);
    edit->setAcceptDrops(!m_fixedList);
    m_shownText = edit->text();
    connect(edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_shownText = text; });
}

void TKIVComboBox::SetFixedList(bool on) {
    m_fixedList = on;
    watchLineEdit();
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
    const Qt::CaseSensitivity sense =
        m_fixedSense == csCaseInSensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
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

bool TKIVComboBox::acceptEdit(QString& text, int& caret) {
    const QLineEdit* edit = lineEdit();
    // Only the user's edits are held. A text the program sets clears the edit's undo history;
    // undo and redo go back to texts that were accepted (or set) before.
    const bool userEdit = m_fixedList && edit && text != m_shownText && edit->isUndoAvailable() &&
                          !edit->isRedoAvailable();
    if (userEdit) {
        const TTypedSpan span =
            typedSpan(m_shownText, text, std::clamp<qsizetype>(caret, 0, text.size()));
        const QString typed = text.sliced(span.start, span.end - span.start);
        if (!typed.isEmpty()) {
            // The match is made with the text as typed, before FixedCase converts it. A line
            // break inside a paste could match across two entries.
            if (hasControlCharacter(typed) || !BeginsAnEntry(text.first(span.end)))
                return false;
            const QString shown = converted(typed);
            text.replace(span.start, typed.size(), shown);
            if (caret >= span.end)
                caret += static_cast<int>(shown.size() - typed.size());
        }
    }
    // What the edit now holds: the next edit is measured against it.
    m_shownText = text;
    return true;
}
