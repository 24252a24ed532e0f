#include "ui/views/port_dialog_openers.h"

#include "data/site_data.h"
#include "ui/dialogs/patch_add_dialog.h"
#include "ui/dialogs/patch_delete_dialog.h"
#include "ui/dialogs/patch_move_dialog.h"
#include "ui/dialogs/patch_swap_dialog.h"
#include "widgets/modal_result.h"

PortDialogOpeners::PortDialogOpeners(TSiteData& siteData, TConfig* config, QWidget* parent,
                                     std::function<Ports()> portsOf)
    : m_siteData(siteData), m_config(config), m_parent(parent), m_portsOf(std::move(portsOf)) {}

std::function<int()> PortDialogOpeners::open(std::function<int(const Ports&)> dialog) const {
    return [portsOf = m_portsOf, dialog = std::move(dialog)] {
        const Ports ports = portsOf();
        return ports.empty() ? mrCancel : dialog(ports);
    };
}

std::function<int()> PortDialogOpeners::batch(BatchPortEdit edit) const {
    return open([&siteData = m_siteData, parent = m_parent, edit](const Ports& ports) {
        return TBatchPortDialog::EditPorts(edit, *siteData.Client(), siteData, ports, parent);
    });
}

std::function<int()> PortDialogOpeners::patchAdd() const {
    return open([&siteData = m_siteData, config = m_config, parent = m_parent](const Ports& ports) {
        return TPatch_Add::AddPatches(*siteData.Client(), siteData, ports, config, parent);
    });
}

std::function<int()> PortDialogOpeners::patchMove() const {
    return open([&siteData = m_siteData, config = m_config, parent = m_parent](const Ports& ports) {
        return TPatch_Move::MovePatches(*siteData.Client(), siteData, ports, config, parent);
    });
}

std::function<int()> PortDialogOpeners::patchSwap() const {
    return open([&siteData = m_siteData, parent = m_parent](const Ports& ports) {
        return TPatchSwap::SwapPatches(*siteData.Client(), ports, siteData.User().UName, parent);
    });
}

std::function<int()> PortDialogOpeners::patchDelete() const {
    return open([&siteData = m_siteData, parent = m_parent](const Ports& ports) {
        return TPatchDelete::DeletePatches(*siteData.Client(), ports, siteData.User().UName,
                                           parent);
    });
}
