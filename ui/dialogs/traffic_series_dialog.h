#pragma once

#include "edits/traffic_edits.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class TRestClient;
class TSiteData;

/// Adds a numbered series of traffic records from a first name such as
/// "KBTX-KBTX OEG 0001", previewing the names as they are typed; all of them are written in
/// one batch, or none.
class TTrafficAddSeries : public QDialog {
    Q_OBJECT
public:
    TTrafficAddSeries(TRestClient& client, const TSiteData& siteData, QWidget* parent = nullptr);

    /// Opener: the modal result, 1 when the series was stored, 2 when nothing was.
    static int Execute(TRestClient& client, const TSiteData& siteData, QWidget* parent = nullptr);

    QLineEdit* edt_FirstTraffic = nullptr;
    QSpinBox* se_NumEntries = nullptr;
    QListWidget* lstbx_Preview = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

    void btn_OkClick();

private:
    void updatePreview();

    TRestClient& m_client;
    const TSiteData& m_siteData;
    TTrafficSeries m_series;
};
