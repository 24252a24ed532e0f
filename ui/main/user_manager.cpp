#include "ui/main/user_manager.h"

#include "ui/dialogs/user_dialog.h"
#include "ui/grid/stored_layout.h"

namespace {

GridColumns<TOrmUsers> userColumns() {
    GridColumns<TOrmUsers> c;
    c.add(0, QStringLiteral("ID")).integer([](const TOrmUsers& u) { return u.ID; });
    c.add(1, QStringLiteral("User Name")).width(90).text([](const TOrmUsers& u) {
        return u.UName;
    });
    c.add(2, QStringLiteral("Full Name")).width(250).text([](const TOrmUsers& u) {
        return u.UFullName;
    });
    c.add(3, QStringLiteral("Role")).text([](const TOrmUsers& u) { return u.URole; });
    c.add(4, QStringLiteral("App Revision")).integer([](const TOrmUsers& u) {
        return u.LatestRevision;
    });
    c.add(5, QStringLiteral("Login Count")).integer([](const TOrmUsers& u) {
        return u.LoginCount;
    });
    c.add(6, QStringLiteral("Notes")).width(250).text([](const TOrmUsers& u) { return u.Notes; });
    c.add(7, QStringLiteral("Created On"))
        .width(120)
        .cell([](const TOrmUsers& u) { return formatTimeStamp(u.CreatedOn); })
        .sortInteger([](const TOrmUsers& u) { return u.CreatedOn; });
    c.add(8, QStringLiteral("Created By")).width(80).text([](const TOrmUsers& u) {
        return u.CreatedBy;
    });
    c.add(9, QStringLiteral("Edited On"))
        .width(120)
        .cell([](const TOrmUsers& u) { return formatTimeStamp(u.EditedOn); })
        .sortInteger([](const TOrmUsers& u) { return u.EditedOn; });
    c.add(10, QStringLiteral("Edited By")).width(80).text([](const TOrmUsers& u) {
        return u.EditedBy;
    });
    return c;
}

TRecordManager::Captions userManagerCaptions() {
    TRecordManager::Captions c;
    c.ObjectName = QStringLiteral("UserManager");
    c.Title = QStringLiteral("User Manager");
    c.MenuTitle = QStringLiteral("&Users");
    c.MenuName = QStringLiteral("mnu_Users");
    c.GridName = QStringLiteral("vstUsers");
    c.CountText = QStringLiteral("Users = %1");
    return c;
}

} // namespace

TUserManager::TUserManager(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                           QWidget* parent)
    : RecordManager(client, currentUser, config, userManagerCaptions(), userColumns(), parent) {
    ApplyLayout(m_config, *grid());
    LoadUsers();
    // The list starts ordered by ID, and the header says so.
    grid()->HeaderClick(0, Qt::LeftButton, Qt::NoModifier);
}

void TUserManager::LoadUsers() {
    loadRecords("");
}

int TUserManager::openAdd() {
    return TUsers_AddEditDelete::NewUser(m_client, m_currentUser, this);
}

int TUserManager::openEdit(const TOrmUsers& user) {
    return TUsers_AddEditDelete::EditUser(m_client, m_currentUser, user, this);
}

int TUserManager::openDelete(const TOrmUsers& user) {
    return TUsers_AddEditDelete::DeleteUser(m_client, m_currentUser, user, this);
}

void TUserManager::Execute(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                           QWidget* parent) {
    TUserManager manager(client, currentUser, config, parent);
    ExecMaximised(manager);
}
