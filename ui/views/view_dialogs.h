#pragma once

#include "model/records.h"

#include <string_view>
#include <vector>

class QWidget;

/// The dialogs the views open, each returning its modal result (mrOk when it changed records,
/// so that the view reloads the site). The main window hands one to every view
/// (ui/main/site_dialogs.h), so that a view names what its menus open without including a
/// dialog: views sit below the dialogs and never link them.
class ViewDialogs {
public:
    using Ports = std::vector<const TOrmPort*>;
    using Nodes = std::vector<const TOrmNode*>;

    virtual ~ViewDialogs() = default;

    // Sets one property of every port in `ports` (never empty) in one batch, or deletes them.
    virtual int setRack(const Ports& ports, QWidget* parent) = 0;
    virtual int setShelf(const Ports& ports, QWidget* parent) = 0;
    virtual int setDrawer(const Ports& ports, QWidget* parent) = 0;
    virtual int setTraffic(const Ports& ports, QWidget* parent) = 0;
    virtual int setTermination(const Ports& ports, QWidget* parent) = 0;
    virtual int setDirection(const Ports& ports, QWidget* parent) = 0;
    virtual int setRemoteStac(const Ports& ports, QWidget* parent) = 0;
    virtual int setNotes(const Ports& ports, QWidget* parent) = 0;
    virtual int setCustomPort(const Ports& ports, QWidget* parent) = 0;
    virtual int setSubShelf(const Ports& ports, QWidget* parent) = 0;
    virtual int deletePorts(const Ports& ports, QWidget* parent) = 0;

    // The patches of `ports`.
    virtual int addPatches(const Ports& ports, QWidget* parent) = 0;
    virtual int movePatches(const Ports& ports, QWidget* parent) = 0;
    virtual int swapPatches(const Ports& ports, QWidget* parent) = 0;
    virtual int deletePatches(const Ports& ports, QWidget* parent) = 0;
    virtual int printTailLabels(const Ports& ports, QWidget* parent) = 0;

    // Cables and systems; a null node says "Record not assigned".
    virtual int newOspCable(QWidget* parent) = 0;
    virtual int editOspCable(const TOrmNode* cable, QWidget* parent) = 0;
    virtual int deleteOspCable(const TOrmNode* cable, QWidget* parent) = 0;
    virtual int printOspLabels(const Nodes& cables, QWidget* parent) = 0;
    virtual int newIfcCable(QWidget* parent) = 0;
    virtual int editIfcCable(const TOrmNode* cable, QWidget* parent) = 0;
    virtual int deleteIfcCable(const TOrmNode* cable, QWidget* parent) = 0;
    virtual int printIfcLabels(const Nodes& cables, QWidget* parent) = 0;
    virtual int newSystem(QWidget* parent) = 0;
    virtual int editSystem(const TOrmNode* system, QWidget* parent) = 0;
    virtual int deleteSystem(const TOrmNode* system, QWidget* parent) = 0;
    virtual int addSystemPorts(const TOrmNode* system, QWidget* parent) = 0;
    virtual int addSplitterPorts(const TOrmNode* system, QWidget* parent) = 0;

    // The traffic list.
    virtual int newTraffic(QWidget* parent) = 0;
    virtual int editTraffic(const TOrmTraffic& traffic, QWidget* parent) = 0;
    virtual int deleteTraffic(const TOrmTraffic& traffic, QWidget* parent) = 0;
    virtual int addTrafficSeries(QWidget* parent) = 0;

    /// The journalled changes of one record ("Port", "Node", "Traffic"); an ID below 1
    /// says "Record not assigned".
    virtual int showHistory(std::string_view table, TID id, QWidget* parent) = 0;
    /// The history of the one port of `ports`; more than one says "Record not assigned".
    int showPortHistory(const Ports& ports, QWidget* parent) {
        return showHistory("Port", ports.size() == 1 ? ports.front()->ID : 0, parent);
    }
};
