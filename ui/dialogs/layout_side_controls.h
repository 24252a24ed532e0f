#pragma once

#include "edits/cable_edits.h"
#include "edits/shelf_layout_rules.h"

#include <QString>
#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;

/// The object names of one side's layout controls: the OSP dialog names them plainly
/// ("te_Rack"), the IFC dialog once per side ("te_OS_Rack", "te_EQ_Rack").
struct TLayoutSideNames {
    const char* rack;
    const char* term;
    const char* shelfType;
    const char* sb;
    const char* cdfvr;
    const char* startPos;
    const char* positions;
    const char* interval;
    const char* upDown;
    const char* sbLabel;
    const char* cdfvrLabel;
    const char* positionsLabel;
    const char* countLabel;
};

/// The layout controls of one side of a new cable: rack, termination, shelf type, the two
/// layout values, start position, positions, interval and count direction, with their
/// labels. Owned by `parent`; the dialog lays them out.
struct TLayoutSideControls {
    TLayoutSideControls(QWidget* parent, const TLayoutSideNames& names,
                        std::initializer_list<const char*> shelfTypes, const char* firstShelfType);

    /// Shows the rule's labels and overwrites the layout values with its defaults.
    void applyRule(const TShelfLayoutRule& rule);
    /// The side as typed.
    TLayoutInput input() const;
    /// Rows of label and field from `row` on: rack, term, shelf type, SB, CDFVR, start.
    int addPlacement(QGridLayout* grid, int row) const;
    /// Rows of the positions, interval and count direction.
    int addCounting(QGridLayout* grid, int row) const;

    QLineEdit* te_Rack = nullptr;
    QComboBox* cb_Term = nullptr;
    QComboBox* cb_ShelfType = nullptr;
    QSpinBox* se_SB = nullptr;
    QSpinBox* se_CDFVR = nullptr;
    QSpinBox* se_StartPos = nullptr;
    QComboBox* cb_Positions = nullptr;
    QComboBox* cb_Interval = nullptr;
    QComboBox* cb_UpDown = nullptr;

    QLabel* lbl_Rack = nullptr;
    QLabel* lbl_Term = nullptr;
    QLabel* lbl_ShelfType = nullptr;
    QLabel* lbl_SB = nullptr;
    QLabel* lbl_CDFVR = nullptr;
    QLabel* lbl_StartPos = nullptr;
    QLabel* lbl_Positions = nullptr;
    QLabel* lbl_Interval = nullptr;
    QLabel* lbl_CountDir = nullptr;
};

/// A spin edit over the whole 32-bit range (the layout values have no bounds) with `value`.
QSpinBox* integerSpin(QWidget* parent, const char* name, int value);
/// A label named `name` with `caption`, the buddy of `field`.
QLabel* fieldLabel(QWidget* parent, const char* name, const QString& caption, QWidget* field);
/// A combo box named `name` holding `entries`; editable ones take any text.
QComboBox* listCombo(QWidget* parent, const char* name, const QStringList& entries, bool editable);
/// The shelf type a combo box text names, when it names one.
std::optional<TShelfType> shelfTypeOfText(const QString& text);
