#include "ui/grid/filter_bar.h"

#include "model/records.h"
#include "widgets/find_shortcut.h"
#include "widgets/qt_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FilterBar::FilterBar(QWidget* view) : QWidget(view) {
    setObjectName(QStringLiteral("pnl_Filter"));
    auto* label = new QLabel(QStringLiteral("Filter"), this);
    label->setObjectName(QStringLiteral("lbl_Filter"));
    edt_Filter = new QLineEdit(this);
    edt_Filter->setObjectName(QStringLiteral("edt_Filter"));
    edt_Filter->setClearButtonEnabled(false);
    label->setBuddy(edt_Filter);
    btn_FilterClear = new QPushButton(QStringLiteral("Clear"), this);
    btn_FilterClear->setObjectName(QStringLiteral("btn_FilterClear"));
    btn_FilterClear->setAutoDefault(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(edt_Filter, 1);
    layout->addWidget(btn_FilterClear);

    connect(edt_Filter, &QLineEdit::textChanged, this, &FilterBar::filterChanged);
    connect(btn_FilterClear, &QPushButton::clicked, edt_Filter, &QLineEdit::clear);
    AddFindShortcut(view, edt_Filter);
}

std::string FilterBar::upperText() const {
    return asciiUpper(toUtf8String(edt_Filter->text()));
}
