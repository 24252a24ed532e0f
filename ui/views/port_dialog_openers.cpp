#include "ui/views/port_dialog_openers.h"

#include "widgets/modal_result.h"

PortDialogOpeners::PortDialogOpeners(ViewDialogs& dialogs, QWidget* parent,
                                     std::function<Ports()> portsOf)
    : m_dialogs(dialogs), m_parent(parent), m_portsOf(std::move(portsOf)) {}

std::function<int()> PortDialogOpeners::open(PortsDialog dialog) const {
    return [&dialogs = m_dialogs, parent = m_parent, portsOf = m_portsOf, dialog] {
        const Ports ports = portsOf();
        return ports.empty() ? mrCancel : (dialogs.*dialog)(ports, parent);
    };
}
