#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class GridView;
class QListWidget;
class QPushButton;

/// The column chooser: a borderless list of a grid's columns in index order, ticked when
/// shown. "Ok" shows the ticked columns and hides the others; "Cancel" changes nothing.
class TColChooser : public QDialog {
    Q_OBJECT

public:
    struct Entry {
        int Index = 0;
        QString Caption;
        bool Visible = true;
    };

    TColChooser(GridView& grid, int column, QWidget* parent = nullptr);

    /// Top-left corner for a chooser opened from `column`: the column's left edge (after
    /// horizontal scrolling) at the bottom of the header, in global coordinates.
    static QPoint placementFor(const GridView& grid, int column);

    int column() const { return m_column; }
    const std::vector<Entry>& entries() const { return m_entries; }

    QPushButton* btn_SelectAll;
    QPushButton* btn_SelectNone;
    QPushButton* btn_SelectInvert;
    QListWidget* CheckListBox1;
    QPushButton* btn_Ok;
    QPushButton* btn_Cancel;

private:
    void btn_SelectAllClick();
    void btn_SelectNoneClick();
    void btn_SelectInvertClick();
    void btn_OkClick();

    GridView& m_grid;
    int m_column;
    std::vector<Entry> m_entries;
};

/// Opens the chooser for `grid` at `column`, modal; returns the modal result (1 OK, 2 Cancel).
int ShowColumnChooser(GridView& grid, int column);
