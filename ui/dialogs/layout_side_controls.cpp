#include "ui/dialogs/layout_side_controls.h"

#include "model/enums.h"
#include "widgets/qt_text.h"
#include "widgets/upper_case_validator.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <limits>

namespace {

QStringList termTexts() {
    QStringList texts;
    for (std::string_view text : kTermTypeTexts)
        texts << toQString(text);
    return texts;
}

} // namespace

QSpinBox* integerSpin(QWidget* parent, const char* name, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    spin->setValue(value);
    return spin;
}

QLabel* fieldLabel(QWidget* parent, const char* name, const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(field);
    return label;
}

QComboBox* listCombo(QWidget* parent, const char* name, const QStringList& entries, bool editable) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(editable);
    combo->addItems(entries);
    combo->setCurrentIndex(-1);
    return combo;
}

std::optional<TShelfType> shelfTypeOfText(const QString& text) {
    const int index = enumIndex(kShelfTypeTexts, toUtf8String(text));
    if (index < 0)
        return std::nullopt;
    return static_cast<TShelfType>(index);
}

TLayoutSideControls::TLayoutSideControls(QWidget* parent, const TLayoutSideNames& names,
                                         std::initializer_list<const char*> shelfTypes,
                                         const char* firstShelfType) {
    te_Rack = new QLineEdit(parent);
    te_Rack->setObjectName(QString::fromLatin1(names.rack));
    te_Rack->setValidator(new UpperCaseValidator(te_Rack));
    cb_Term = listCombo(parent, names.term, termTexts(), false);
    cb_Term->setCurrentText(QStringLiteral("LC/PC"));
    QStringList types;
    for (const char* type : shelfTypes)
        types << QString::fromLatin1(type);
    cb_ShelfType = listCombo(parent, names.shelfType, types, false);
    cb_ShelfType->setCurrentText(QString::fromLatin1(firstShelfType));
    se_SB = integerSpin(parent, names.sb, 1);
    se_CDFVR = integerSpin(parent, names.cdfvr, 1);
    se_StartPos = integerSpin(parent, names.startPos, 1);
    cb_Positions = listCombo(
        parent, names.positions,
        {QStringLiteral("12"), QStringLiteral("24"), QStringLiteral("48"), QStringLiteral("144")},
        true);
    cb_Interval =
        listCombo(parent, names.interval, {QStringLiteral("1"), QStringLiteral("2")}, true);
    cb_UpDown =
        listCombo(parent, names.upDown, {QStringLiteral("UP"), QStringLiteral("DOWN")}, false);
    cb_UpDown->setCurrentIndex(0);

    lbl_Rack = fieldLabel(parent, "", QStringLiteral("Rack"), te_Rack);
    lbl_Term = fieldLabel(parent, "", QStringLiteral("Term"), cb_Term);
    lbl_ShelfType = fieldLabel(parent, "", QStringLiteral("Shelf Type"), cb_ShelfType);
    lbl_SB = fieldLabel(parent, names.sbLabel, QStringLiteral("Shelf No"), se_SB);
    lbl_CDFVR = fieldLabel(parent, names.cdfvrLabel, QStringLiteral("Ignore"), se_CDFVR);
    lbl_StartPos = fieldLabel(parent, "", QStringLiteral("Start Pos"), se_StartPos);
    lbl_Positions = fieldLabel(parent, names.positionsLabel, QString(), cb_Positions);
    lbl_Interval = fieldLabel(parent, "", QStringLiteral("Interval"), cb_Interval);
    lbl_CountDir = fieldLabel(parent, names.countLabel, QString(), cb_UpDown);
}

void TLayoutSideControls::applyRule(const TShelfLayoutRule& rule) {
    lbl_CountDir->setText(toQString(rule.countLabel));
    lbl_SB->setText(toQString(rule.sbLabel));
    lbl_CDFVR->setText(toQString(rule.cdfvrLabel));
    lbl_Positions->setText(toQString(rule.positionsLabel));
    lbl_CDFVR->setVisible(rule.cdfvrVisible);
    se_CDFVR->setVisible(rule.cdfvrVisible);
    cb_Interval->setCurrentText(toQString(rule.interval));
    cb_Positions->setCurrentText(toQString(rule.positions));
    se_SB->setValue(rule.sb);
    se_CDFVR->setValue(rule.cdfvr);
}

TLayoutInput TLayoutSideControls::input() const {
    TLayoutInput layout;
    layout.shelfType = toUtf8String(cb_ShelfType->currentText());
    layout.term = toUtf8String(cb_Term->currentText());
    layout.rack = toUtf8String(te_Rack->text());
    layout.sb = se_SB->value();
    layout.cdfvr = se_CDFVR->value(); // counts even while hidden
    layout.startPos = se_StartPos->value();
    layout.positions = toUtf8String(cb_Positions->currentText());
    layout.interval = toUtf8String(cb_Interval->currentText());
    layout.countDir = toUtf8String(cb_UpDown->currentText());
    return layout;
}

int TLayoutSideControls::addPlacement(QGridLayout* grid, int row) const {
    const std::pair<QLabel*, QWidget*> rows[] = {
        {lbl_Rack, te_Rack}, {lbl_Term, cb_Term},   {lbl_ShelfType, cb_ShelfType},
        {lbl_SB, se_SB},     {lbl_CDFVR, se_CDFVR}, {lbl_StartPos, se_StartPos}};
    for (const auto& [label, field] : rows) {
        grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(field, row++, 1);
    }
    return row;
}

int TLayoutSideControls::addCounting(QGridLayout* grid, int row) const {
    const std::pair<QLabel*, QWidget*> rows[] = {
        {lbl_Positions, cb_Positions}, {lbl_Interval, cb_Interval}, {lbl_CountDir, cb_UpDown}};
    for (const auto& [label, field] : rows) {
        grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(field, row++, 1);
    }
    return row;
}
