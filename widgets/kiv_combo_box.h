#pragma once

#include <QComboBox>
#include <QPointer>

class QKeyEvent;
class QLineEdit;
class QValidator;

enum TCaseSense { csCaseSensitive, csCaseInSensitive };
enum TEditCharCase { ecNormal, ecUppercase, ecLowerCase };

/// An editable combo box that, with FixedList on, accepts typed text only when the text up to
/// the caret followed by it begins one of the entries (FixedSense decides whether case
/// matters); accepted text is converted by FixedCase. Removing text always works.
///
/// The rule is held where the line edit changes its text (its validator), so it covers every
/// way text comes in: keys, whether they reach the combo box or the edit, pastes from keys or
/// the context menu, input methods. Texts the program sets are shown unchanged. The box owns
/// its line edit's validator; drops are refused while FixedList is on.
class TKIVComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TKIVComboBox(QWidget* parent = nullptr);

    bool FixedList() const { return m_fixedList; }
    void SetFixedList(bool on);
    TCaseSense FixedSense() const { return m_fixedSense; }
    void SetFixedSense(TCaseSense sense) { m_fixedSense = sense; }
    TEditCharCase FixedCase() const { return m_fixedCase; }
    void SetFixedCase(TEditCharCase charCase) { m_fixedCase = charCase; }

    /// True when some entry begins with `prospective` (under FixedSense).
    bool BeginsAnEntry(const QString& prospective) const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TFixedListValidator;

    /// Judges the line edit's new text against the text it showed before; may convert the
    /// typed part in place.
    bool acceptEdit(QString& text, int& caret);
    QString converted(const QString& typed) const;
    /// True when the key types a character the rule refuses. Such a key is swallowed before
    /// the line edit sees it: the edit would refuse the character but still run its inline
    /// completion, which fills an empty text with the first entry.
    bool refusesKey(const QKeyEvent& key) const;
    /// Puts the rule on the current line edit when it is a new one.
    void watchLineEdit();

    QValidator* m_validator = nullptr;
    QPointer<QLineEdit> m_watchedEdit;
    QString m_shownText;
    bool m_fixedList = false;
    TCaseSense m_fixedSense = csCaseSensitive;
    TEditCharCase m_fixedCase = ecNormal;
};
