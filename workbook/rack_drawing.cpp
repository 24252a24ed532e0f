#include "workbook/rack_drawing.h"

#include "workbook/rack_paint.h"
#include "workbook/workbook.h"

#include <algorithm>

using namespace rack_paint;

namespace {

constexpr int kRackPitch = 42; // 39 columns of rack and 3 empty
constexpr int kFirstColumn = 2;
constexpr int kRouteSheetRows = 130;

const char* routeSheetName(TNodeRoute route) {
    switch (route) {
    case nrA:
        return "A-Route";
    case nrB:
        return "B-Route";
    case nrAB:
        return "A-B Route";
    }
    return "";
}

} // namespace

Worksheet& RouteSheet(Workbook& workbook, const std::string& name) {
    if (Worksheet* sheet = workbook.FindSheet(name))
        return *sheet;
    Worksheet& sheet = workbook.AddSheet(name);
    for (std::uint32_t row = 0; row < kRouteSheetRows; ++row)
        sheet.SetRowHeight(row, 10);
    sheet.SetDefaultColumnWidth(10);
    sheet.SetShowGridLines(false);
    return sheet;
}

TCellRect TBaseShelf::Area(const TCellRect& inner) const {
    return {inner.left, inner.top + m_rowOffset, inner.right,
            inner.top + m_rowOffset + m_height - 1};
}

TRack::TRack(TNodeRoute route, std::string name, int column)
    : Name(std::move(name)), Route(route), m_column(column) {}

template <class Shelf> Shelf& TRack::shelf(std::int64_t n, bool* created) {
    for (const auto& existing : m_shelves)
        if (auto* match = dynamic_cast<Shelf*>(existing.get()); match && match->Number == n)
            return *match;
    auto made = std::make_unique<Shelf>(m_nextRow);
    made->Number = n;
    m_nextRow += made->Height() + 2;
    Shelf& result = *made;
    m_shelves.push_back(std::move(made));
    if (created)
        *created = true;
    return result;
}

TShelf12Drawer& TRack::GetShelf12Drawer(std::int64_t n) {
    bool created = false;
    TShelf12Drawer& drawers = shelf<TShelf12Drawer>(n, &created);
    if (created) {
        auto slack = std::make_unique<TShelfSlack>(m_nextRow);
        slack->Number = n - 1;
        m_nextRow += slack->Height() + 2;
        m_shelves.push_back(std::move(slack));
    }
    return drawers;
}

TShelfFACT& TRack::GetShelfFACT(std::int64_t n) {
    return shelf<TShelfFACT>(n);
}
TShelfFOMS& TRack::GetShelfFOMS(std::int64_t n) {
    return shelf<TShelfFOMS>(n);
}
TShelfOFTP3F& TRack::GetShelfOFTP3F(std::int64_t n) {
    return shelf<TShelfOFTP3F>(n);
}
TShelfOFTP4F& TRack::GetShelfOFTP4F(std::int64_t n) {
    return shelf<TShelfOFTP4F>(n);
}

void TRack::Draw() const {
    if (!Sheet)
        return;
    Worksheet& sheet = *Sheet;
    const TCellRect frame = Frame();
    const int l = frame.left, r = frame.right, t = frame.top, b = frame.bottom;
    const TCellRect bars[] = {{l, t, l + 38, t + 4}, {l, b - 4, l + 38, b}};
    const TCellRect posts[] = {{l, t + 5, l, b - 5}, {r, t + 5, r, b - 5}};
    for (const TCellRect& part : {bars[0], bars[1], posts[0], posts[1]}) {
        MergeRect(sheet, part);
        BorderCell(sheet, part.left, part.top);
        FillRect(sheet, part, kSilver);
    }
    for (int row = t + 5; row <= b - 5; ++row) {
        BorderCell(sheet, l + 1, row);
        BorderCell(sheet, r - 1, row);
    }
    WriteText(sheet, bars[0], Name, true, 18);
    WriteText(sheet, bars[1], {}, true, 18);

    const TCellRect inner = InnerArea();
    for (const auto& shelf : m_shelves)
        shelf->Draw(sheet, shelf->Area(inner));
}

TRack* TRackList::FindRack(const std::string& name) {
    for (const auto& rack : m_racks)
        if (rack->Name == name)
            return rack.get();
    return nullptr;
}

TRack& TRackList::AddRack(TNodeRoute route, const std::string& name) {
    if (TRack* rack = FindRack(name))
        return *rack;
    const auto onRoute = std::count_if(m_racks.begin(), m_racks.end(),
                                       [route](const auto& rack) { return rack->Route == route; });
    m_racks.push_back(std::make_unique<TRack>(
        route, name, static_cast<int>(onRoute) * kRackPitch + kFirstColumn));
    return *m_racks.back();
}

void TRackList::AssignSheets(Workbook& workbook) {
    for (TNodeRoute route : {nrA, nrB, nrAB}) {
        int k = 0;
        for (const auto& rack : m_racks) {
            if (rack->Route != route)
                continue;
            rack->Sheet = &RouteSheet(workbook, routeSheetName(route));
            rack->SetColumn(k++ * kRackPitch + kFirstColumn);
        }
    }
}
