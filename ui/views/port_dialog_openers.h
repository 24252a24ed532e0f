#pragma once

#include "ui/views/view_dialogs.h"

#include <functional>

class QWidget;

/// The openers of the port menus of the OSP, SYS and IFC tabs: each hands a dialog of
/// `ViewDialogs` the ports its entry acts on; with no such ports an entry opens nothing and
/// answers mrCancel.
class PortDialogOpeners {
public:
    using Ports = ViewDialogs::Ports;
    using PortsDialog = int (ViewDialogs::*)(const Ports&, QWidget*);

    /// `portsOf` gives the ports an entry acts on when it is chosen; the dialogs open over
    /// `parent`.
    PortDialogOpeners(ViewDialogs& dialogs, QWidget* parent, std::function<Ports()> portsOf);

    /// An opener that hands the ports to `dialog`.
    std::function<int()> open(PortsDialog dialog) const;

private:
    ViewDialogs& m_dialogs;
    QWidget* m_parent;
    std::function<Ports()> m_portsOf;
};
