#pragma once

#include "model/records.h"

#include <QHeaderView>
#include <QTreeView>
#include <functional>
#include <vector>

class GridColumnsModel;
class GridHeader;
class GridModelBase;
class QMenu;
class TreeGridModel;

/// The one grid of the client: a multi-select, full-row QTreeView over a flat GridModel or
/// (setTreeModel) a TreeGridModel of parent and child rows.
///
/// - Header clicks: left sorts (Ctrl+left adds/flips/removes a key, plain left sorts by that
///   column alone), right opens the column chooser, other buttons do nothing. In single-column
///   mode (site and user lists) left always sorts by that column alone, the right button does
///   nothing, and every load keeps the rows sorted.
/// - A right click on a row selects it (unless it is selected already); then the owner's menu
///   provider is asked for a menu. Header right clicks never reach the provider.
/// - A click below the rows, or a Ctrl+click on the only selected row, keeps the selection, so
///   a grid with rows keeps a selected row once it has one.
/// - Row numbers in this API are visible rows in display order.
///
/// A view wires a grid like this:
///
///   vstOSPPorts = new GridView(u"vstOSPPorts"_s, this);
///   m_ports = new GridModel<TOrmPort>(portColumns(), vstOSPPorts);
///   vstOSPPorts->setGridModel(m_ports);
///   vstOSPPorts->setEmptyText(u"No Records"_s);
///   vstOSPPorts->setPopupMenuProvider([this](const QPoint&) { return portsMenu(); });
///   ApplyLayout(config, *vstOSPPorts);                  // FormCreate, before the first load
///   ...
///   m_ports->setRows(rows);                             // LoadData: rows in cache order
///   vstOSPPorts->selectId(rememberedId);
///   m_ports->setFilter([id](const TOrmPort& p) { return p.NodeID == id; });
///   auto selected = m_ports->records(vstOSPPorts->selectedRows());
///   ...
///   StoreLayout(config, *vstOSPPorts);                  // FormDestroy
///
/// A tree grid (the patch dialogs' port trees, the error-check tree) is wired the same
/// way with setTreeModel; it starts without sort images and without sorting on a click,
/// and its owner reads the selection with selectedItems().
class GridView : public QTreeView {
    Q_OBJECT

public:
    /// `objectName` names the grid's stored layout (vstOSPPorts, ...).
    explicit GridView(const QString& objectName, QWidget* parent = nullptr);

    /// Sets the model (the view does not own it unless it is the model's parent) and gives
    /// the columns their table widths.
    void setGridModel(GridModelBase* model);
    /// Shows parent and child rows instead (expandable, collapsed until opened); the flat
    /// row API below (rows, IDs, selectRow) then answers nothing.
    void setTreeModel(TreeGridModel* model);
    /// The flat model, or null for a tree grid.
    GridModelBase* gridModel() const { return m_model; }
    GridHeader* gridHeader() const { return m_header; }

    /// Whether the header paints the sort images of the keys (on by default for flat grids).
    void setSortImagesShown(bool shown);
    bool sortImagesShown() const;
    /// Whether a left header click sorts the rows (on by default for flat grids). Off, a
    /// click still changes the keys (and the images, when shown), but the rows keep their
    /// order: grids whose rows must stay in the cache's order.
    void setSortOnClick(bool sorts) { m_sortOnClick = sorts; }
    bool sortOnClick() const { return m_sortOnClick; }

    /// Single-column sorting, starting with `initialColumn` ascending. Call after setGridModel.
    void setSingleColumnSort(int initialColumn);
    bool singleColumnSort() const { return m_singleColumn; }

    /// The shared header-click handler: what a click on section `column` with this button and
    /// these modifiers does. Called by the header; public so that owners can replay clicks.
    void HeaderClick(int column, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    /// The selected rows (their first cells) in display order, flat or tree.
    std::vector<QModelIndex> selectedItems() const;

    // Selection and focus of a flat grid, by visible row or by record ID.
    /// Selected rows in display order.
    std::vector<int> selectedRows() const;
    /// IDs of the selected rows in display order.
    std::vector<TID> selectedIds() const;
    /// ID of the first selected row in display order, 0 when none.
    TID firstSelectedId() const;
    /// The focused (current) row, or -1.
    int focusedRow() const;
    /// Clears the selection, then selects and focuses `row` (nothing outside the rows).
    void selectRow(int row);
    /// Clears the selection, then selects and focuses the first row with this ID; false (and
    /// nothing selected) when no visible row has it.
    bool selectId(TID id);
    /// Clears the selection, then selects every visible row whose ID is in `ids`; focuses the
    /// first of them in display order.
    void selectIds(const std::vector<TID>& ids);

    /// The selection by ID, for keeping it across a reload of the rows.
    struct SelectionMemo {
        std::vector<TID> Ids;
        TID CurrentId = 0;
    };
    SelectionMemo rememberSelection() const;
    /// Selects the remembered IDs that are still visible and focuses the remembered current
    /// row if it is among them.
    void restoreSelection(const SelectionMemo& memo);

    /// Asked for the row menu on a right click (or the menu key) in the rows area, with the
    /// point in viewport coordinates; null means no menu. The grid shows the menu it returns.
    using PopupMenuProvider = std::function<QMenu*(const QPoint& viewportPos)>;
    void setPopupMenuProvider(PopupMenuProvider provider) { m_popupProvider = std::move(provider); }
    /// What a header right click opens; by default ShowColumnChooser(*this, column).
    using ColumnChooserHandler = std::function<void(int column)>;
    void setColumnChooserHandler(ColumnChooserHandler handler) {
        m_chooserHandler = std::move(handler);
    }

    /// Painted in the rows area while the grid has no visible rows ("No Records").
    void setEmptyText(const QString& text);
    QString emptyText() const { return m_emptyText; }
    /// Draws horizontal and vertical grid lines in this colour; invalid draws none.
    void setGridLineColour(const QColor& colour);
    QColor gridLineColour() const { return m_gridLineColour; }
    /// Fixed header height in pixels, captions wrapping when `wrap`.
    void setHeaderHeight(int pixels, bool wrap = false);

    /// A column's width, also while it is hidden (its width before it was hidden).
    int layoutWidth(int column) const;
    /// How much wider than the table font (model/cell_width.h) the grid's font is; the
    /// table's widths are scaled by it, at the model's attaching and when the font changes.
    double widthScale() const;
    /// The width a column needs to show its widest text whole at the grid's font (its table's
    /// `fits` text); 0 when it names none.
    int fitWidth(int column) const;

signals:
    /// The selection changed; `row` is the row whose selection changed (the current row when
    /// it is among the changed rows, else the first selected, else the first deselected),
    /// or -1 when none is known (a reset) and always in a tree grid.
    void selectionChangedAt(int row);

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QItemSelectionModel::SelectionFlags
    selectionCommand(const QModelIndex& index, const QEvent* event = nullptr) const override;

private:
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onSectionResized(int logicalIndex, int oldSize, int newSize);
    void attachModel(GridColumnsModel* model);
    void applyTableWidths();

    GridModelBase* m_model = nullptr;
    GridColumnsModel* m_columns = nullptr;
    bool m_sortOnClick = true;
    GridHeader* m_header = nullptr;
    bool m_singleColumn = false;
    QString m_emptyText;
    QColor m_gridLineColour;
    std::vector<int> m_widths;      // last non-zero width of each column
    std::vector<int> m_tableWidths; // the width the table gave each column at the current font
    PopupMenuProvider m_popupProvider;
    ColumnChooserHandler m_chooserHandler;
};
