#pragma once

#include "ui/main/record_manager.h"

/// Lists every site and opens the site dialog to add, edit or delete one. A maximised
/// modal window; it stores the layout of its grid when it closes.
class TSiteManager : public RecordManager<TOrmSite> {
    Q_OBJECT
public:
    TSiteManager(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                 QWidget* parent = nullptr);

    static void Execute(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                        QWidget* parent = nullptr);

    /// Reads every site again, by STAC, and shows the count.
    void LoadSites();

private:
    void reload() override { LoadSites(); }
    int openAdd() override;
    int openEdit(const TOrmSite& site) override;
    int openDelete(const TOrmSite& site) override;
};
