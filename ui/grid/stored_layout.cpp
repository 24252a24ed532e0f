#include "ui/grid/stored_layout.h"

#include "data/config.h"
#include "model/cell_width.h"
#include "ui/grid/grid_view.h"
#include "ui/grid/theme.h"
#include "widgets/qt_text.h"

#include <QHeaderView>
#include <algorithm>

void StoreLayout(TConfig& config, const GridView& grid) {
    const QHeaderView* header = grid.header();
    const int count = header->count();
    if (count == 0)
        return;
    const std::string name = toUtf8String(grid.objectName());
    TTree* tree = config.FindTree(name);
    if (!tree) {
        auto created = std::make_unique<TTree>();
        created->Name = name;
        tree = config.AddTree(std::move(created));
    }
    tree->ClearColumns();
    tree->Name = name;
    for (int index = 0; index < count; ++index)
        tree->AddColumn({index, header->visualIndex(index), grid.layoutWidth(index),
                         !header->isSectionHidden(index)});
}

void ApplyLayout(TConfig& config, GridView& grid) {
    // Every grid that takes a layout gets the selection colour, stored layout or not.
    QPalette palette = grid.palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, tcolor(0xDC0000));
    // Out of focus too: a dark palette's own inactive selection (a dull blue) is hard to tell
    // from a blue band row.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, tcolor(0xDC0000));
    grid.setPalette(palette);

    const TTree* tree = config.FindTree(toUtf8String(grid.objectName()));
    if (!tree || tree->ColumnCount() == 0)
        return;
    QHeaderView* header = grid.header();
    const int count = header->count();
    std::vector<TCol> columns;
    for (const TCol& col : tree->ColArray)
        if (col.Index >= 0 && col.Index < count)
            columns.push_back(col);

    // Moving the columns in the order of their stored positions puts each one at its place
    // without disturbing those placed before it, so the stored order comes back exactly.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const TCol& a, const TCol& b) { return a.Position < b.Position; });
    for (const TCol& col : columns) {
        const int target = std::clamp(col.Position, 0, count - 1);
        header->moveSection(header->visualIndex(col.Index), target);
        // A stored width too narrow for the column's dates (a smaller font, an older file)
        // would clip them: it widens to what they need at this font.
        const int width =
            col.Width > 0 ? fittedColumnWidth(col.Width, grid.fitWidth(col.Index)) : 0;
        // A hidden section keeps the width it is given before it is hidden.
        if (col.Visible) {
            header->setSectionHidden(col.Index, false);
            if (width > 0)
                header->resizeSection(col.Index, width);
        } else {
            if (width > 0)
                header->resizeSection(col.Index, width);
            header->setSectionHidden(col.Index, true);
        }
    }
    // A layout that hides every column would leave the grid without a header to open the
    // chooser from: it shows them all.
    if (header->hiddenSectionCount() == count)
        for (int index = 0; index < count; ++index)
            header->setSectionHidden(index, false);
}
