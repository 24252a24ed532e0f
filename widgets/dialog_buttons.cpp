#include "widgets/dialog_buttons.h"

#include "widgets/modal_result.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

void TModalDialog::reject() {
    done(mrCancel);
}

TDialogButtons makeLooseDialogButtons(QDialog* dialog, const TButtonOptions& options) {
    TDialogButtons buttons;
    buttons.ok = new QPushButton(options.okText, dialog);
    buttons.ok->setObjectName(QString::fromLatin1(options.okName));
    buttons.ok->setDefault(options.okDefault);
    buttons.cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    buttons.cancel->setObjectName(QString::fromLatin1(options.cancelName));
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

TDialogButtons makeDialogButtons(QDialog* dialog, const TButtonOptions& options) {
    TDialogButtons buttons = makeLooseDialogButtons(dialog, options);
    buttons.box = new QDialogButtonBox(dialog);
    buttons.box->setCenterButtons(options.centred);
    buttons.box->addButton(buttons.ok, QDialogButtonBox::AcceptRole);
    buttons.box->addButton(buttons.cancel, QDialogButtonBox::RejectRole);
    return buttons;
}

TDialogButtons addDialogButtons(QDialog* dialog, QBoxLayout* layout,
                                const TButtonOptions& options) {
    const TDialogButtons buttons = makeDialogButtons(dialog, options);
    layout->addWidget(buttons.box);
    if (options.fixedSize)
        layout->setSizeConstraint(QLayout::SetFixedSize);
    return buttons;
}
