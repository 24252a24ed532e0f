#pragma once

#include "edits/cable_edits.h"
#include "widgets/kiv_combo_box.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QWidget;
class TSiteData;

/// A group box named `name` with `caption` and a two-column grid for label and field.
QGroupBox* fieldGroup(QWidget* parent, const char* name, const QString& caption,
                      QGridLayout*& grid);

/// The site and the user every record the dialogs add is stamped with.
TEditContext editContextOf(const TSiteData& siteData);

/// The fibre counts a new cable offers ("4" .. "144") and the three route texts.
QStringList fibreCountTexts();
QStringList routeTexts();
/// A STAC choice: an editable combo box that takes only the start of an entry, upper case.
TKIVComboBox* stacCombo(QWidget* parent, const char* name, TCaseSense sense);
/// Chooses the entry equal to `text`, or nothing and an empty text when none is.
void chooseEntry(QComboBox* combo, const QString& text);

/// The list as combo box entries.
QStringList qtTexts(const std::vector<std::string>& texts);
