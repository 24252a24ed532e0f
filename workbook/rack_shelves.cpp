#include "model/cell_text.h"
#include "model/text_format.h"
#include "workbook/rack_drawing.h"
#include "workbook/rack_paint.h"

using namespace rack_paint;

namespace {

/// The three boxes of a four-row shelf: 4 columns, the middle, 4 columns.
struct ThreeBoxes {
    TCellRect left, middle, right;
};

ThreeBoxes threeBoxes(const TCellRect& a) {
    return {{a.left, a.top, a.left + 3, a.bottom},
            {a.left + 4, a.top, a.right - 4, a.bottom},
            {a.right - 3, a.top, a.right, a.bottom}};
}

void box(Worksheet& sheet, const TCellRect& rect) {
    MergeRect(sheet, rect);
    BorderCell(sheet, rect.left, rect.top);
}

} // namespace

void TShelfSlack::Draw(Worksheet& sheet, const TCellRect& area) const {
    const ThreeBoxes boxes = threeBoxes(area);
    for (const TCellRect& part : {boxes.left, boxes.middle, boxes.right}) {
        box(sheet, part);
        FillRect(sheet, part, kSilver);
    }
    WriteText(sheet, boxes.left, {}, true, 12);
    WriteText(sheet, boxes.middle, "Slack Shelf", true, 14);
    WriteText(sheet, boxes.right, formatInteger(Number), true, 14);
}

void TShelfNamed::Draw(Worksheet& sheet, const TCellRect& area) const {
    const ThreeBoxes boxes = threeBoxes(area);
    const TCellRect upper{boxes.middle.left, area.top, boxes.middle.right, area.top + 1};
    const TCellRect lower{boxes.middle.left, area.top + 2, boxes.middle.right, area.bottom};
    for (const TCellRect& part : {boxes.left, upper, lower, boxes.right})
        box(sheet, part);
    FillRect(sheet, upper, kYellow);
    FillRect(sheet, lower, kYellow);
    WriteText(sheet, boxes.left, std::string(enumText(kShelfTypeTexts, Kind)), true, 12);
    WriteText(sheet, upper, Name, true, 12);
    WriteText(sheet, lower, Text, false, 8);
    WriteText(sheet, boxes.right, formatInteger(Number), true, 14);
}

TShelf12Drawer::TShelf12Drawer(int rowOffset) : TBaseShelf(rowOffset, 24) {
    for (int n = 1; n <= 12; ++n)
        Drawers[static_cast<std::size_t>(n - 1)].Number = n;
}

void TShelf12Drawer::SetDrawerText(std::int64_t n, const std::string& text) {
    if (n < 1 || n > 12)
        return;
    TXDrawer& drawer = Drawers[static_cast<std::size_t>(n - 1)];
    (drawer.Text1.empty() ? drawer.Text1 : drawer.Text2) = text;
}

namespace {

void drawDrawer(Worksheet& sheet, const TXDrawer& drawer, const TCellRect& d) {
    const int top = d.top + (12 - drawer.Number) * 2;
    const TCellRect numberBox{d.right - 2, top, d.right, top + 1};
    const TCellRect textBox{d.left, top, d.right - 3, top + 1};
    const bool even = drawer.Number % 2 == 0;

    MergeRect(sheet, numberBox);
    if (even) {
        BorderCell(sheet, numberBox.left, numberBox.top);
        WriteText(sheet, numberBox, formatText("D%d", drawer.Number), true, 10);
    }
    if (drawer.Text2.empty()) {
        MergeRect(sheet, textBox);
        if (even)
            BorderCell(sheet, textBox.left, textBox.top);
        WriteText(sheet, textBox, drawer.Text1, false, 9);
        if (HasNonBlank(drawer.Text1))
            FillRect(sheet, textBox, kYellow);
        return;
    }
    const int half = (textBox.right - textBox.left) / 2 + 1; // ((width - 1) div 2) + 1
    const TCellRect halves[2] = {{textBox.left, top, textBox.left + half - 1, top + 1},
                                 {textBox.left + half, top, textBox.left + 2 * half - 1, top + 1}};
    const std::string* texts[2] = {&drawer.Text1, &drawer.Text2};
    for (int i = 0; i < 2; ++i) {
        box(sheet, halves[i]);
        if (HasNonBlank(*texts[i])) {
            WriteText(sheet, halves[i], *texts[i], false, 8);
            FillRect(sheet, halves[i], kYellow);
        }
    }
}

} // namespace

void TShelf12Drawer::Draw(Worksheet& sheet, const TCellRect& a) const {
    const TCellRect corners[4] = {{a.left, a.top, a.left + 3, a.top + 6},
                                  {a.left, a.bottom - 6, a.left + 3, a.bottom},
                                  {a.right - 3, a.top, a.right, a.top + 6},
                                  {a.right - 3, a.bottom - 6, a.right, a.bottom}};
    const TCellRect strips[2] = {{a.left + 4, a.top, a.left + 4, a.bottom},
                                 {a.right - 4, a.top, a.right - 4, a.bottom}};
    const TCellRect drawerArea{a.left + 5, a.top, a.right - 5, a.bottom};

    for (const TCellRect& part : corners)
        MergeRect(sheet, part);
    for (const TCellRect& part : strips)
        MergeRect(sheet, part);
    for (const TXDrawer& drawer : Drawers)
        drawDrawer(sheet, drawer, drawerArea);
    for (const TCellRect& part : strips)
        BorderCell(sheet, part.left, part.top);
    for (const TCellRect& part : corners)
        BorderCell(sheet, part.left, part.top);
    for (const TCellRect& part : corners)
        FillRect(sheet, part, kSilver);
    for (const TCellRect& part : strips)
        FillRect(sheet, part, kSilver);
    WriteText(sheet, corners[2], formatInteger(Number), true, 14);
    for (int i : {0, 1, 3})
        WriteText(sheet, corners[i], {}, true, 14);
}

TShelfOFTP::TShelfOFTP(int rowOffset, int plates) : TBaseShelf(rowOffset, 6) {
    FacePlates.resize(static_cast<std::size_t>(plates));
    for (int n = 1; n <= plates; ++n)
        FacePlates[static_cast<std::size_t>(n - 1)].Number = n;
}

void TShelfOFTP::SetFacePlate(std::int64_t n, const std::string& name, const std::string& type,
                              const std::string& text) {
    if (n < 1 || n > static_cast<std::int64_t>(FacePlates.size()))
        return;
    TFacePlate& plate = FacePlates[static_cast<std::size_t>(n - 1)];
    plate.CableName = name;
    plate.CableType = type;
    plate.EquipmentText = text;
}

void TShelfOFTP::Draw(Worksheet& sheet, const TCellRect& a) const {
    const bool three = FacePlates.size() == 3;
    const int plateWidth = three ? 9 : 7;
    const int firstPlate = three ? 4 : 3;
    const TCellRect leftBox{a.left, a.top, a.left + firstPlate - 1, a.bottom};
    const TCellRect rightBox{three ? a.left + 33 : a.left + 34, a.top, a.left + 36, a.bottom};

    box(sheet, leftBox);
    for (std::size_t i = 0; i < FacePlates.size(); ++i) {
        const int left = a.left + firstPlate + static_cast<int>(i) * (plateWidth + 1);
        const TFacePlate& plate = FacePlates[i];
        const std::string* texts[3] = {&plate.CableName, &plate.CableType, &plate.EquipmentText};
        for (int band = 0; band < 3; ++band) {
            const TCellRect rect{left, a.top + band * 2, left + plateWidth - 1,
                                 a.top + band * 2 + 1};
            MergeRect(sheet, rect);
            if (band == 0)
                BorderCell(sheet, rect.left, rect.top);
            WriteText(sheet, rect, *texts[band], band == 0, band == 0 ? 10 : 8);
            if (!texts[band]->empty())
                FillRect(sheet, rect, kYellow);
        }
        if (i + 1 < FacePlates.size())
            box(sheet, {left + plateWidth, a.top, left + plateWidth, a.bottom});
    }
    box(sheet, rightBox);
    WriteText(sheet, leftBox, {}, true, 14);
    WriteText(sheet, rightBox, formatInteger(Number), true, 14);
}
