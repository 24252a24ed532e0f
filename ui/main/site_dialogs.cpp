/*
 * Connects the views' dialog requests to the dialogs that carry them out. Each method picks a
 * static opener, adds what that dialog needs from the site cache (the cache itself, its client or
 * its user's name) and returns the opener's modal result unchanged. The edits of a single port
 * field share one helper and differ only in the field they name. Nothing is reloaded here: acting
 * on the result is left to the caller.
 */
#include "ui/main/site_dialogs.h"

#include "data/site_data.h"
#include "ui/dialogs/batch_port_dialog.h"
#include "ui/dialogs/cable_edit_dialog.h"
#include "ui/dialogs/history_dialog.h"
#include "ui/dialogs/ifc_cable_add_dialog.h"
#include "ui/dialogs/ifc_labels_dialog.h"
#include "ui/dialogs/osp_cable_add_dialog.h"
#include "ui/dialogs/osp_labels_dialog.h"
#include "ui/dialogs/patch_add_dialog.h"
#include "ui/dialogs/patch_delete_dialog.h"
#include "ui/dialogs/patch_move_dialog.h"
#include "ui/dialogs/patch_swap_dialog.h"
#include "ui/dialogs/splitter_ports_dialog.h"
#include "ui/dialogs/system_dialog.h"
#include "ui/dialogs/system_ports_dialog.h"
#include "ui/dialogs/tail_labels_dialog.h"
#include "ui/dialogs/traffic_dialog.h"
#include "ui/dialogs/traffic_series_dialog.h"
#include "widgets/modal_result.h"

namespace {

// One dialog serves all the batch edits, with `edit` choosing the field it changes on the given
// ports. The cache must have a client, because the pointer is dereferenced before the dialog
// opens.
int batchEdit(TSiteData& siteData, BatchPortEdit edit, const ViewDialogs::Ports& ports,
              QWidget* parent) {
    return TBatchPortDialog::EditPorts(edit, *siteData.Client(), siteData, ports, parent);
}

} // namespace

int SiteDialogs::setRack(const Ports& ports, QWidget* parent) {
    return batchEdit(m_siteData, BatchPortEdit::Rack, ports, parent);
}
int SiteDialogs::setShelf(const Ports& ports, QWidget* parent) {
    // The shelf goes by SB in BatchPortEdit; SubShelf further down is a field of its own.
    return batchEdit(m_siteData, BatchPortEdit::SB, ports, parent);
}
int SiteDialogs::setDrawer(const Ports& ports, QWidget* parent) {
    // The drawer goes by CDFVR in BatchPortEdit.
    return batchEdit(m_siteData, BatchPortEdit::CDFVR, ports, parent);
}
int SiteDialogs::setTraffic(const Ports& ports, QWidget* parent) {
    return batchEdit(m_siteData, BatchPortEdit::Traffic, ports, parent);
}
int SiteDialogs::setTermination(const Ports& ports, QWidget* parent) {
    return batchEdit(m_siteData, BatchPortEdit::Termination, ports, parent);
}
int SiteDialogs::setDirection(const Ports& ports, QWidget* parent) {
    return batchEdit(m_siteData, BatchPortEdit::Direction, ports, parent);
}
int SiteDialogs::setRemoteStac(const Ports& ports, QWidget* parent) {
    return batchEdit(m_siteData, BatchPortEdit::RemoteStac, ports, parent);
}
int SiteDialogs::setNotes(const Ports& ports, QWidget* parent) {
    return batchEdit(m_siteData, BatchPortEdit::Notes, ports, parent);
}
int SiteDialogs::setCustomPort(const Ports& ports, QWidget* parent) {
    return batchEdit(m_siteData, BatchPortEdit::CustomPort, ports, parent);
}
int SiteDialogs::setSubShelf(const Ports& ports, QWidget* parent) {
    return batchEdit(m_siteData, BatchPortEdit::SubShelf, ports, parent);
}
// Deleting does not go through batchEdit(): its dialog takes the user's name and not the cache,
// and there is no field to choose.
int SiteDialogs::deletePorts(const Ports& ports, QWidget* parent) {
    return TBatch_Port_Delete::EditPorts(*m_siteData.Client(), ports, m_siteData.User().UName,
                                         parent);
}

// Adding and moving take the cache and the configuration as well as the ports, the latter as the
// pointer held by this class.
int SiteDialogs::addPatches(const Ports& ports, QWidget* parent) {
    return TPatch_Add::AddPatches(*m_siteData.Client(), m_siteData, ports, m_config, parent);
}
int SiteDialogs::movePatches(const Ports& ports, QWidget* parent) {
    return TPatch_Move::MovePatches(*m_siteData.Client(), m_siteData, ports, m_config, parent);
}
// Swapping and deleting work from the chosen ports and the user's name alone; neither dialog gets
// the cache or the configuration.
int SiteDialogs::swapPatches(const Ports& ports, QWidget* parent) {
    return TPatchSwap::SwapPatches(*m_siteData.Client(), ports, m_siteData.User().UName, parent);
}
int SiteDialogs::deletePatches(const Ports& ports, QWidget* parent) {
    return TPatchDelete::DeletePatches(*m_siteData.Client(), ports, m_siteData.User().UName,
                                       parent);
}
// Needs no client here: the label dialog is handed the cache and the ports.
int SiteDialogs::printTailLabels(const Ports& ports, QWidget* parent) {
    return TLabelsPatchTailsSelect::ShowPatchTailLabels(m_siteData, ports, parent);
}

int SiteDialogs::newOspCable(QWidget* parent) {
    return TOSPCableAdd::NewCable(m_siteData, parent);
}
// The cable pointer is passed on as it came, with no check for null here; the same holds for the
// other cable and system openers. OSP and IFC cables share one dialog class, and the name of the
// opener decides the kind.
int SiteDialogs::editOspCable(const TOrmNode* cable, QWidget* parent) {
    return TCableEditDelete::EditOSPCable(m_siteData, cable, parent);
}
int SiteDialogs::deleteOspCable(const TOrmNode* cable, QWidget* parent) {
    return TCableEditDelete::DeleteOSPCable(m_siteData, cable, parent);
}
int SiteDialogs::printOspLabels(const Nodes& cables, QWidget* parent) {
    // The label dialog takes the client by reference, so a cache without one must be caught first.
    // The caller then gets mrCancel, the same answer as for a dialog that was cancelled.
    TRestClient* client = m_siteData.Client();
    return client ? Tfrm_PrintOSPLabelsSelect::ShowOSPLabels(*client, cables, parent) : mrCancel;
}
int SiteDialogs::newIfcCable(QWidget* parent) {
    return TIFCCableAdd::NewCable(m_siteData, parent);
}
int SiteDialogs::editIfcCable(const TOrmNode* cable, QWidget* parent) {
    return TCableEditDelete::EditIFCCable(m_siteData, cable, parent);
}
int SiteDialogs::deleteIfcCable(const TOrmNode* cable, QWidget* parent) {
    return TCableEditDelete::DeleteIFCCable(m_siteData, cable, parent);
}
int SiteDialogs::printIfcLabels(const Nodes& cables, QWidget* parent) {
    // Same rule as for the OSP labels: without a client no dialog opens and the result is
    // mrCancel.
    TRestClient* client = m_siteData.Client();
    return client ? TIFCLabelsSelect::ShowIFCLabels(*client, cables, parent) : mrCancel;
}
int SiteDialogs::newSystem(QWidget* parent) {
    return TSYSNodeAddEditDelete::NewSystem(m_siteData, parent);
}
int SiteDialogs::editSystem(const TOrmNode* system, QWidget* parent) {
    return TSYSNodeAddEditDelete::EditSystem(m_siteData, system, parent);
}
int SiteDialogs::deleteSystem(const TOrmNode* system, QWidget* parent) {
    return TSYSNodeAddEditDelete::DeleteSystem(m_siteData, system, parent);
}
// Ordinary systems and splitters have separate dialogs for adding ports; the choice between them
// is made by the caller, as `system` is not examined here.
int SiteDialogs::addSystemPorts(const TOrmNode* system, QWidget* parent) {
    return TSYSPortsAdd::AddSystemPorts(m_siteData, system, parent);
}
int SiteDialogs::addSplitterPorts(const TOrmNode* system, QWidget* parent) {
    return TSYSPortsAdd_Splitter::AddSplitterPorts(m_siteData, system, parent);
}

// The traffic dialogs take the client by reference beside the cache, so a client must exist before
// any of them is opened.
int SiteDialogs::newTraffic(QWidget* parent) {
    return Tfrm_Traffic_AddEditDelete::NewTraffic(*m_siteData.Client(), m_siteData, parent);
}
// The row's record is passed by reference and must stay in place until the modal dialog returns.
int SiteDialogs::editTraffic(const TOrmTraffic& traffic, QWidget* parent) {
    return Tfrm_Traffic_AddEditDelete::EditTraffic(*m_siteData.Client(), m_siteData, traffic,
                                                   parent);
}
int SiteDialogs::deleteTraffic(const TOrmTraffic& traffic, QWidget* parent) {
    return Tfrm_Traffic_AddEditDelete::DeleteTraffic(*m_siteData.Client(), m_siteData, traffic,
                                                     parent);
}
int SiteDialogs::addTrafficSeries(QWidget* parent) {
    return TTrafficAddSeries::Execute(*m_siteData.Client(), m_siteData, parent);
}

// `table` is a view, so the text behind it must outlive the call; `id` is the record within that
// table.
int SiteDialogs::showHistory(std::string_view table, TID id, QWidget* parent) {
    return THistoryDialog::ShowRecordHistory(m_siteData, table, id, parent);
}
