#pragma once

#include "model/records.h"
#include "ui/dialogs/batch_port_dialog.h"

#include <functional>
#include <vector>

class QWidget;
class TConfig;
class TSiteData;

/// The dialogs the port menus of the OSP, SYS and IFC tabs open, each given the ports its
/// entry acts on; with no such ports an entry opens nothing and answers mrCancel.
class PortDialogOpeners {
public:
    using Ports = std::vector<const TOrmPort*>;

    /// `portsOf` gives the ports an entry acts on when it is chosen; `config` keeps the patch
    /// dialogs' grid layouts.
    PortDialogOpeners(TSiteData& siteData, TConfig* config, QWidget* parent,
                      std::function<Ports()> portsOf);

    /// An opener that hands the ports to `dialog`.
    std::function<int()> open(std::function<int(const Ports&)> dialog) const;
    std::function<int()> batch(BatchPortEdit edit) const;
    std::function<int()> patchAdd() const;
    std::function<int()> patchMove() const;
    std::function<int()> patchSwap() const;
    std::function<int()> patchDelete() const;

private:
    TSiteData& m_siteData;
    TConfig* m_config;
    QWidget* m_parent;
    std::function<Ports()> m_portsOf;
};
