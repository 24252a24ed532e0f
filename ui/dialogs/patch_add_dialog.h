#pragma once

#include "model/records.h"

#include <QDialog>
#include <deque>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class TConfig;
class TKIVComboBox;
class TPatchPortGrid;
class TRestClient;
class TSiteData;

/// "Add Patches": joins the one or two ports selected in a view to one or two ports picked
/// in the grid of the site's ports, with a traffic, in one batch.
class TPatch_Add : public QDialog {
    Q_OBJECT
public:
    TPatch_Add(TRestClient& client, TSiteData& siteData, const std::vector<const TOrmPort*>& ports,
               TConfig* config, QWidget* parent = nullptr);

    /// The modal result: mrOk when the patches were written, refused as stale or a traffic
    /// was added (the site then needs a reload), mrCancel otherwise.
    static int AddPatches(TRestClient& client, TSiteData& siteData,
                          const std::vector<const TOrmPort*>& ports, TConfig* config = nullptr,
                          QWidget* parent = nullptr);

    TPatchPortGrid* vstPatchAdd = nullptr;
    TKIVComboBox* kivcb_Traffic = nullptr;
    QPushButton* btn_Add_Traffic = nullptr;
    QLabel* lbl_SelectTraffic = nullptr;
    QLabel* lbl_FromPortA = nullptr;
    QLabel* lbl_FromPortB = nullptr;
    QLabel* lbl_ToPortA = nullptr;
    QLabel* lbl_ToPortB = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

    void btn_OkClick();

private:
    void fillTraffic();
    void findRecords();
    void vstPatchAddChange();
    void kivcb_TrafficChange();
    void btn_Add_TrafficClick();
    void drawPreview();
    const TOrmTraffic* trafficByID(TID id) const;
    void reject() override;

    TRestClient& m_client;
    TSiteData& m_siteData;
    std::vector<TID> m_sourceIds;
    std::vector<TID> m_targetIds;
    TID m_trafficId = 0;
    const TOrmPort* SourceA = nullptr;
    const TOrmPort* SourceB = nullptr;
    const TOrmPort* TargetA = nullptr;
    const TOrmPort* TargetB = nullptr;
    const TOrmTraffic* ChosenTraffic = nullptr;
    // Traffic added from this dialog: kept here, as reloading the cache under the open view
    // would leave the view's rows pointing at replaced records.
    std::deque<TOrmTraffic> m_addedTraffic;
};
