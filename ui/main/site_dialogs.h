/*
 * Declares the concrete set of dialogs that the main window gives to its views. The views see only
 * the ViewDialogs interface, so they can open a dialog without knowing its class or where the
 * cache and configuration come from. One object serves all the views; it keeps no state beyond its
 * links to the cache and the configuration.
 */
#pragma once

#include "ui/views/view_dialogs.h"

// Named only by reference and pointer here, so the full definitions are needed in the .cpp alone.
class TConfig;
class TSiteData;

/// The views' dialogs over the main window's site cache: each opener hands its dialog the
/// cache, its client and user, and the configuration that keeps the patch dialogs' grid
/// layouts.
class SiteDialogs final : public ViewDialogs {
public:
    // Neither object is copied or owned, and both must outlive this one. TSiteRecords creates the
    // cache first and drops this object before it.
    SiteDialogs(TSiteData& siteData, TConfig& config) : m_siteData(siteData), m_config(&config) {}

    int setRack(const Ports& ports, QWidget* parent) override;
    int setShelf(const Ports& ports, QWidget* parent) override;
    int setDrawer(const Ports& ports, QWidget* parent) override;
    int setTraffic(const Ports& ports, QWidget* parent) override;
    int setTermination(const Ports& ports, QWidget* parent) override;
    int setDirection(const Ports& ports, QWidget* parent) override;
    int setRemoteStac(const Ports& ports, QWidget* parent) override;
    int setNotes(const Ports& ports, QWidget* parent) override;
    int setCustomPort(const Ports& ports, QWidget* parent) override;
    int setSubShelf(const Ports& ports, QWidget* parent) override;
    int deletePorts(const Ports& ports, QWidget* parent) override;

    int addPatches(const Ports& ports, QWidget* parent) override;
    int movePatches(const Ports& ports, QWidget* parent) override;
    int swapPatches(const Ports& ports, QWidget* parent) override;
    int deletePatches(const Ports& ports, QWidget* parent) override;
    int printTailLabels(const Ports& ports, QWidget* parent) override;

    int newOspCable(QWidget* parent) override;
    int editOspCable(const TOrmNode* cable, QWidget* parent) override;
    int deleteOspCable(const TOrmNode* cable, QWidget* parent) override;
    int printOspLabels(const Nodes& cables, QWidget* parent) override;
    int newIfcCable(QWidget* parent) override;
    int editIfcCable(const TOrmNode* cable, QWidget* parent) override;
    int deleteIfcCable(const TOrmNode* cable, QWidget* parent) override;
    int printIfcLabels(const Nodes& cables, QWidget* parent) override;
    int newSystem(QWidget* parent) override;
    int editSystem(const TOrmNode* system, QWidget* parent) override;
    int deleteSystem(const TOrmNode* system, QWidget* parent) override;
    int addSystemPorts(const TOrmNode* system, QWidget* parent) override;
    int addSplitterPorts(const TOrmNode* system, QWidget* parent) override;

    int newTraffic(QWidget* parent) override;
    int editTraffic(const TOrmTraffic& traffic, QWidget* parent) override;
    int deleteTraffic(const TOrmTraffic& traffic, QWidget* parent) override;
    int addTrafficSeries(QWidget* parent) override;

    int showHistory(std::string_view table, TID id, QWidget* parent) override;

private:
    TSiteData& m_siteData;
    // A pointer because the patch dialogs take one; it is set from a reference.
    TConfig* m_config;
};
