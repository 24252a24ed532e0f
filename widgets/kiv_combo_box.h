#pragma once

#include <QComboBox>

enum TCaseSense { csCaseSensitive, csCaseInSensitive };
enum TEditCharCase { ecNormal, ecUppercase, ecLowerCase };

/// An editable combo box that, with FixedList on, accepts a typed character only when the
/// text up to the caret followed by it begins one of the entries (FixedSense decides whether
/// case matters); an accepted character is converted by FixedCase. Control characters
/// (backspace, ...) always pass. A paste is held to the same rule with the pasted text in
/// place of the character; drops are refused while FixedList is on.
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

private:
    /// Inserts `typed` at the caret when the rule allows it; true when the edit was handled
    /// (inserted or refused), false to let the line edit insert it unchanged.
    bool filterInsert(const QString& typed);
    void pasteChecked();
    QString converted(const QString& typed) const;

    bool m_fixedList = false;
    TCaseSense m_fixedSense = csCaseSensitive;
    TEditCharCase m_fixedCase = ecNormal;
};
