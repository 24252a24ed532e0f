#pragma once

#include "labels/label_pages.h"
#include "model/records.h"
#include "widgets/dialog_buttons.h"

#include <vector>

class QCheckBox;
class QPushButton;
class TSiteData;

/// Chooses what to print for a list of patched ports: the tail labels wrapped round the patch
/// cords, the traffic legends of their shelves and the system-position legends of 3M
/// drawers. OK builds them and shows them in the print preview; the opener then reports the
/// length of label tape used.
class TLabelsPatchTailsSelect : public TModalDialog {
    Q_OBJECT
public:
    /// `ports` are cached ports of `siteData`, kept in the given order with their repeats.
    TLabelsPatchTailsSelect(const TSiteData& siteData, const std::vector<const TOrmPort*>& ports,
                            QWidget* parent = nullptr);

    /// The opener: shows the dialog, then, whatever the result, the total label length; 1 when
    /// the labels were shown, 2 when cancelled.
    static int ShowPatchTailLabels(const TSiteData& siteData,
                                   const std::vector<const TOrmPort*>& ports,
                                   QWidget* parent = nullptr);

    /// The summed paper width of every label page made, 0 until OK.
    const TTapeLength& TotalLength() const { return m_totalLength; }

    QCheckBox* chbx_Tails = nullptr;
    QCheckBox* chbx_Legends = nullptr;
    QCheckBox* chbx_LegendsSystem = nullptr;
    QCheckBox* chbx_PositionsBothSides = nullptr;
    QCheckBox* chbx_CircuitLabels = nullptr;
    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Cancel = nullptr;

private:
    void buildControls();
    void btn_OKClick();

    const TSiteData& m_siteData;
    std::vector<const TOrmPort*> m_ports;
    TTapeLength m_totalLength;
};
