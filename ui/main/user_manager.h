#pragma once

#include "ui/main/record_manager.h"

/// Lists every user account and opens the user dialog to add, edit or delete one. A maximised
/// modal window; it stores the layout of its grid when it closes.
class TUserManager : public RecordManager<TOrmUsers> {
    Q_OBJECT
public:
    TUserManager(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                 QWidget* parent = nullptr);

    static void Execute(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                        QWidget* parent = nullptr);

    /// Reads every user account again and shows the count.
    void LoadUsers();

private:
    void reload() override { LoadUsers(); }
    int openAdd() override;
    int openEdit(const TOrmUsers& user) override;
    int openDelete(const TOrmUsers& user) override;
};
