#pragma once

#include "data/site_delta.h"

#include <QWidget>
#include <cstdint>

class TConfig;
class TSiteData;

/// What the main window asks of every tab's view. Rows reference records of the site cache,
/// so a view is reloaded after every cache reload before it paints again.
class RecordView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    /// Keeps the ID of the selected record across the coming reload.
    virtual void RememberSelection() = 0;
    /// Rebuilds the rows from the cache and restores the remembered selection.
    virtual void LoadData() = 0;
    /// Shows the changes the cache applied in place of a reload: the rows are built again
    /// from the cache as LoadData builds them, and the grids take them row by row (see
    /// GridModel::updateRows), keeping their selection, current row, scroll and sort.
    void ApplyDelta(const SiteDelta& delta) {
        (void)delta;
        m_keepingRows = true;
        LoadData();
        m_keepingRows = false;
    }
    /// Stores the grids' column layouts into the configuration.
    virtual void StoreLayouts(TConfig& config) = 0;
    /// Selects the node with that ID and, when `portId` is above 0, its port in the view's
    /// grids (as the error check's double click asks); false when the view does not show it.
    virtual bool ShowRecord(std::int64_t nodeId, std::int64_t portId) {
        (void)nodeId;
        (void)portId;
        return false;
    }
    /// Whether the view's tab shows. Every view's does, but the workbook panel's, which
    /// shows only while it holds a sheet.
    virtual bool TabShown() const { return true; }

signals:
    /// The view changed records (or was asked to refresh): the whole site reloads.
    void refreshSiteRequested();

protected:
    /// True while LoadData runs for ApplyDelta: rows go to the grids through updateRows,
    /// and the selection stays as it is.
    bool KeepingRows() const { return m_keepingRows; }

private:
    bool m_keepingRows = false;
};
