#include "ui/main/site_manager.h"

#include "ui/dialogs/site_dialog.h"
#include "ui/grid/stored_layout.h"

namespace {

GridColumns<TOrmSite> siteManagerColumns() {
    GridColumns<TOrmSite> c;
    c.add(0, QStringLiteral("ID")).integer([](const TOrmSite& s) { return s.ID; });
    c.add(1, QStringLiteral("STAC")).width(90).text([](const TOrmSite& s) { return s.SiteSTAC; });
    c.add(2, QStringLiteral("Site Name")).width(250).text([](const TOrmSite& s) {
        return s.SiteName;
    });
    c.add(3, QStringLiteral("Notes")).width(250).text([](const TOrmSite& s) { return s.Notes; });
    c.add(4, QStringLiteral("Created On"))
        .width(120)
        .cell([](const TOrmSite& s) { return formatTimeStamp(s.CreatedOn); })
        .sortInteger([](const TOrmSite& s) { return s.CreatedOn; });
    c.add(5, QStringLiteral("Created By")).width(80).text([](const TOrmSite& s) {
        return s.CreatedBy;
    });
    c.add(6, QStringLiteral("Edited On"))
        .width(120)
        .cell([](const TOrmSite& s) { return formatTimeStamp(s.EditedOn); })
        .sortInteger([](const TOrmSite& s) { return s.EditedOn; });
    c.add(7, QStringLiteral("Edited By")).width(80).text([](const TOrmSite& s) {
        return s.EditedBy;
    });
    return c;
}

constexpr int kStacColumn = 1;

TRecordManager::Captions siteManagerCaptions() {
    TRecordManager::Captions c;
    c.ObjectName = QStringLiteral("SiteManager");
    c.Title = QStringLiteral("Site Manager");
    c.MenuTitle = QStringLiteral("&Sites");
    c.MenuName = QStringLiteral("mnu_Sites");
    c.GridName = QStringLiteral("vstSites");
    c.AddHint = QStringLiteral("Add a new site");
    c.EditHint = QStringLiteral("Edit the selected site");
    c.DeleteHint = QStringLiteral("Delete the selected site");
    c.CountText = QStringLiteral("Sites = %1");
    return c;
}

} // namespace

TSiteManager::TSiteManager(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                           QWidget* parent)
    : RecordManager(client, currentUser, config, siteManagerCaptions(), siteManagerColumns(),
                    parent) {
    grid()->setSingleColumnSort(kStacColumn);
    ApplyLayout(m_config, *grid());
    LoadSites();
}

void TSiteManager::LoadSites() {
    loadRecords("ORDER BY SiteSTAC");
}

int TSiteManager::openAdd() {
    return Tfrm_Site_AddEditDelete::NewSite(m_client, m_currentUser, this);
}

int TSiteManager::openEdit(const TOrmSite& site) {
    return Tfrm_Site_AddEditDelete::EditSite(m_client, m_currentUser, site, this);
}

int TSiteManager::openDelete(const TOrmSite& site) {
    return Tfrm_Site_AddEditDelete::DeleteSite(m_client, m_currentUser, site, this);
}

void TSiteManager::Execute(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                           QWidget* parent) {
    TSiteManager manager(client, currentUser, config, parent);
    ExecMaximised(manager);
}
