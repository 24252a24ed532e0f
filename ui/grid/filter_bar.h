#pragma once

#include <QWidget>
#include <string>

class QLineEdit;
class QPushButton;

/// The bar above a single-grid view: "Filter", the edit edt_Filter and the button
/// btn_FilterClear "Clear", which empties the edit. Ctrl+F in the view focuses the edit.
class FilterBar : public QWidget {
    Q_OBJECT
public:
    /// `view` is where Ctrl+F works (the bar's view, shown as a tab).
    explicit FilterBar(QWidget* view);

    QLineEdit* edt_Filter = nullptr;
    QPushButton* btn_FilterClear = nullptr;

    /// The typed text in upper case (ASCII letters), as UTF-8 for the rows' filter keys.
    std::string upperText() const;

signals:
    void filterChanged();
};
