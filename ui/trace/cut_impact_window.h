#pragma once

#include "trace/cut_impact.h"
#include "ui/trace/trace_window.h"

#include <QDialog>
#include <QString>
#include <vector>

template <class T> class GridModel;
class GridView;
class QLabel;
class QPushButton;

/// "Cut Impact": the traffic circuits a cut takes down, one row each with the ports of the
/// cut it runs through and its far ends. A double click traces the circuit through its
/// first cut port. Copy puts the rows as text on the clipboard.
class TCutImpactWindow : public QDialog {
    Q_OBJECT
public:
    /// `what` says what was cut, for the summary line.
    TCutImpactWindow(const TSiteData& siteData, CutImpact impact, const QString& what,
                     ShowTraceRecord showRecord = {}, QWidget* parent = nullptr);

    /// The impact of cutting these cables or systems, shown modally; the modal result.
    static int ShowCutOfNodes(const TSiteData& siteData, const std::vector<TID>& nodeIds,
                              ShowTraceRecord showRecord, QWidget* parent = nullptr);
    /// The impact of unpatching the port, shown modally; the modal result.
    static int ShowUnpatch(const TSiteData& siteData, TID portId, ShowTraceRecord showRecord,
                           QWidget* parent = nullptr);

    const CutImpact& Impact() const { return m_impact; }
    /// Opens the trace of the circuit in this visible row; its modal result.
    int traceRow(int row);

    GridView* vstCircuits = nullptr;
    QLabel* lbl_Summary = nullptr;
    QPushButton* btn_CopyText = nullptr;
    QPushButton* btn_Close = nullptr;

private:
    void buildControls(const QString& what);
    void btn_CopyTextClick();

    const TSiteData& m_siteData;
    ShowTraceRecord m_showRecord;
    CutImpact m_impact;
    GridModel<ImpactedCircuit>* m_circuits = nullptr;
};
