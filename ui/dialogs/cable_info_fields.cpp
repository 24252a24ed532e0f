#include "ui/dialogs/cable_info_fields.h"

#include "ui/dialogs/layout_side_controls.h"
#include "ui/dialogs/record_fields.h"
#include "widgets/kiv_combo_box.h"
#include "widgets/qt_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TCableInput cableInputOf(const TCableInfoFields& fields) {
    TCableInput cable;
    cable.stacA = toUtf8String(fields.stacA->currentText());
    cable.stacB = toUtf8String(fields.stacB->currentText());
    cable.number = fields.number->value();
    cable.fibres = toUtf8String(fields.fibres->currentText());
    cable.route = toUtf8String(fields.route->currentText());
    cable.nodeType = toUtf8String(fields.type->currentText());
    cable.notes = toUtf8String(fields.notes->toPlainText());
    return cable;
}

int addFieldRows(QWidget* parent, QGridLayout* grid,
                 std::initializer_list<std::pair<const char*, QWidget*>> rows) {
    int row = 0;
    for (const auto& [caption, field] : rows) {
        grid->addWidget(fieldLabel(parent, "", QString::fromLatin1(caption), field), row, 0,
                        Qt::AlignRight);
        grid->addWidget(field, row++, 1);
    }
    return row;
}

QPlainTextEdit* addNotesGroup(QWidget* parent, QVBoxLayout* layout, QGroupBox*& group) {
    QGridLayout* grid = nullptr;
    group = fieldGroup(parent, "grp_Notes", QStringLiteral("  Notes  "), grid);
    layout->addWidget(group);
    auto* notes = new QPlainTextEdit(group);
    notes->setObjectName(QStringLiteral("mo_Notes"));
    notes->setTabChangesFocus(true);
    grid->addWidget(notes, 0, 0, 1, 2);
    return notes;
}
