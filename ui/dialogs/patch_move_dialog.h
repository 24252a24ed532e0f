#pragma once

#include "model/records.h"

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class TConfig;
class TPatchPortGrid;
class TRestClient;
class TSiteData;

/// Moves the patch of one or two selected ports onto ports picked in the grid; each far end
/// stays and is pointed at its new partner.
class TPatch_Move : public QDialog {
    Q_OBJECT
public:
    TPatch_Move(TRestClient& client, const TSiteData& siteData,
                const std::vector<const TOrmPort*>& ports, TConfig* config,
                QWidget* parent = nullptr);

    /// The modal result: mrOk when the patches were moved (or refused as stale, the site
    /// then needing a reload), mrCancel otherwise.
    static int MovePatches(TRestClient& client, const TSiteData& siteData,
                           const std::vector<const TOrmPort*>& ports, TConfig* config = nullptr,
                           QWidget* parent = nullptr);

    QLabel* lbl_FromPortA = nullptr;
    QLabel* lbl_FromPortB = nullptr;
    TPatchPortGrid* vstPatchMove = nullptr;
    QLabel* lbl_ToPortA = nullptr;
    QLabel* lbl_ToPortB = nullptr;
    QCheckBox* cb_Swap = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

    void btn_OkClick();

private:
    void vstPatchMoveChange();
    void drawPreview();

    TRestClient& m_client;
    std::string m_userName;
    const TOrmPort* SourceA = nullptr;
    const TOrmPort* SourceB = nullptr;
    const TOrmPort* TargetA = nullptr;
    const TOrmPort* TargetB = nullptr;
};
