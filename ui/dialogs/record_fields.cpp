/*
 * Helpers with which dialogs build captioned field groups and STAC combo boxes, fill lists with
 * fixed texts and choose a list entry by its text.
 */
#include "ui/dialogs/record_fields.h"

#include "data/site_data.h"
#include "widgets/qt_text.h"

#include <QGridLayout>
#include <QGroupBox>

QGroupBox* fieldGroup(QWidget* parent, const char* name, const QString& caption,
                      QGridLayout*& grid) {
    // The group belongs to `parent` and the grid to the group, so the caller must not delete
    // either; `grid` is an output and its old value is overwritten.
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QString::fromLatin1(name));
    grid = new QGridLayout(group);
    grid->setColumnMinimumWidth(1, 160);
    return group;
}

TEditContext editContextOf(const TSiteData& siteData) {
    return {siteData.SiteID(), siteData.User().UName};
}

QStringList qtTexts(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts)
        list << toQString(text);
    return list;
}

QStringList fibreCountTexts() {
    return {QStringLiteral("4"),  QStringLiteral("6"),   QStringLiteral("12"),
            QStringLiteral("24"), QStringLiteral("48"),  QStringLiteral("72"),
            QStringLiteral("96"), QStringLiteral("120"), QStringLiteral("144")};
}

QStringList routeTexts() {
    return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A-B")};
}

TKIVComboBox* stacCombo(QWidget* parent, const char* name, TCaseSense sense) {
    auto* combo = new TKIVComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    combo->SetFixedList(true);
    combo->SetFixedSense(sense);
    combo->SetFixedCase(ecUppercase);
    return combo;
}

void chooseEntry(QComboBox* combo, const QString& text) {
    // The match covers the whole text and its case: "a-b" does not choose "A-B". Without a match
    // findText gives -1, which setCurrentIndex takes as no choice, so an earlier choice does not
    // linger.
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index);
    if (index < 0 && combo->isEditable())
        combo->setEditText(QString());
}
