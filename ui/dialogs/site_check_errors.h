#pragma once

#include "check/fault_tree.h"
#include "ui/grid/tree_grid_model.h"

#include <QDialog>
#include <functional>

class GridView;
class QPushButton;
class TConfig;
class TSiteData;

/// The site error check: Start runs the check over the loaded site and shows its sections,
/// checks and faults as a tree with icons by weight and hints (what a section or check
/// verifies, how to correct a fault); Copy puts the result as text on the clipboard; the
/// Close button reads Abort during a run and then stops the sections not yet begun. A
/// double click on a fault hands its record to the window's owner, which shows it in its
/// view. The column layout is stored in the configuration.
class Tfrm_Site_CheckErrors : public QDialog {
    Q_OBJECT
public:
    /// Asked to show the record a fault names (a cable or system, and maybe its port); true
    /// when it was shown, and the window then closes so that the user can fix it.
    using ShowFaultRecord = std::function<bool(const TFaultItem& fault)>;

    /// `config` may be null (no configuration loaded: no layout stored or restored).
    Tfrm_Site_CheckErrors(const TSiteData& siteData, TConfig* config,
                          ShowFaultRecord showRecord = {}, QWidget* parent = nullptr);
    ~Tfrm_Site_CheckErrors() override;

    /// Creates the window, shows it modally as "Verify Site Data" and frees it; the modal
    /// result.
    static int ShowSiteErrorCheck(const TSiteData& siteData, TConfig* config,
                                  ShowFaultRecord showRecord, QWidget* parent = nullptr);

    const SiteCheckResult& Sections() const { return m_sections; }
    bool Running() const { return m_running; }

    GridView* vstErrors = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;
    QPushButton* btn_CopyText = nullptr;

    void btn_StartClick();
    void btn_CancelClick();
    void btn_CopyTextClick();

protected:
    void reject() override;

private:
    void buildControls();
    void fillTree();
    void vstErrorsDoubleClick(const QModelIndex& index);

    const TSiteData& m_siteData;
    TConfig* m_config;
    ShowFaultRecord m_showRecord;
    SiteCheckResult m_sections;
    bool m_aborted = false;
    bool m_running = false;

    TreeGridModel* m_tree = nullptr;
    TreeLevel<TSectionNode> m_sectionRows;
    TreeLevel<TFaultNode> m_checkRows;
    TreeLevel<TFaultItem> m_faultRows;
};
