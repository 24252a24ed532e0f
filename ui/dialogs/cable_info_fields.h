#pragma once

#include "edits/cable_edits.h"

#include <QString>
#include <initializer_list>
#include <utility>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QPlainTextEdit;
class QSpinBox;
class QVBoxLayout;
class QWidget;
class TKIVComboBox;

/// The fields of a cable that the new-cable and the edit dialogs show: its "Cable Info"
/// group and its notes.
struct TCableInfoFields {
    TKIVComboBox* stacA = nullptr;
    TKIVComboBox* stacB = nullptr;
    QSpinBox* number = nullptr; // Cable No or TF Number
    QComboBox* fibres = nullptr;
    QComboBox* route = nullptr;
    QComboBox* type = nullptr; // Cable Type or Equipment
    QPlainTextEdit* notes = nullptr;
};

/// What the fields hold now, as the cable operations take it.
TCableInput cableInputOf(const TCableInfoFields& fields);

/// Lays `rows` out in `grid` from row 0, each field in column 1 after its right-aligned label
/// (made with `parent`); returns the first free row.
int addFieldRows(QWidget* parent, QGridLayout* grid,
                 std::initializer_list<std::pair<const char*, QWidget*>> rows);

/// The "Notes" group below the rest of `layout`, its box named mo_Notes (Tab leaves it).
QPlainTextEdit* addNotesGroup(QWidget* parent, QVBoxLayout* layout, QGroupBox*& group);
