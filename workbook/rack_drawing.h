#pragma once

#include "model/enums.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Workbook;
class Worksheet;

// Rack elevations drawn with cells on the route sheets: each rack a frame of 39 by 114
// square cells, its shelves stacked inside from the top. Rectangles are (left column, top row,
// right column, bottom row), all inclusive, counted from 0.

struct TCellRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/// The route sheet of that name, added when there is none: rows 0 to 129 each 10 points
/// high, columns 10 points wide, no grid lines.
Worksheet& RouteSheet(Workbook& workbook, const std::string& name);

/// One shelf of a rack: its number (SB), where it sits in the rack (rows below the inner
/// area's top, and how many) and how it draws itself.
class TBaseShelf {
public:
    TBaseShelf(int rowOffset, int height) : m_rowOffset(rowOffset), m_height(height) {}
    virtual ~TBaseShelf() = default;

    std::int64_t Number = 0;
    /// The shelf's rectangle inside a rack's inner area.
    TCellRect Area(const TCellRect& inner) const;
    int Height() const { return m_height; }
    virtual void Draw(Worksheet& sheet, const TCellRect& area) const = 0;

private:
    int m_rowOffset;
    int m_height;
};

/// A slack shelf: three grey boxes reading "Slack Shelf" and its number.
class TShelfSlack : public TBaseShelf {
public:
    explicit TShelfSlack(int rowOffset) : TBaseShelf(rowOffset, 4) {}
    void Draw(Worksheet& sheet, const TCellRect& area) const override;
};

/// A FACT or FOMS/MFPS shelf: the shelf kind, one cable's name and text, its number.
class TShelfNamed : public TBaseShelf {
public:
    explicit TShelfNamed(int rowOffset) : TBaseShelf(rowOffset, 4) {}
    std::string Name;
    std::string Text;
    TShelfType Kind = stFACT;
    void Draw(Worksheet& sheet, const TCellRect& area) const override;
};
class TShelfFACT : public TShelfNamed {
public:
    using TShelfNamed::TShelfNamed;
};
class TShelfFOMS : public TShelfNamed {
public:
    using TShelfNamed::TShelfNamed;
};

/// One drawer of a 3M shelf: up to two cable texts.
struct TXDrawer {
    int Number = 0;
    std::string Text1;
    std::string Text2;
};

/// A 3M shelf of 12 drawers, drawer 12 at the top.
class TShelf12Drawer : public TBaseShelf {
public:
    explicit TShelf12Drawer(int rowOffset);
    std::array<TXDrawer, 12> Drawers;
    /// Sets drawer n's first text when it is empty, else its second (a third replaces the
    /// second). A number outside 1 to 12 names no drawer and changes nothing.
    void SetDrawerText(std::int64_t n, const std::string& text);
    void Draw(Worksheet& sheet, const TCellRect& area) const override;
};

struct TFacePlate {
    int Number = 0;
    std::string CableName;
    std::string CableType;
    std::string EquipmentText;
};

/// An OFTP shelf of three or four face plates.
class TShelfOFTP : public TBaseShelf {
public:
    TShelfOFTP(int rowOffset, int plates);
    std::vector<TFacePlate> FacePlates;
    /// Replaces the three texts of face plate n; a number beyond the shelf's plates changes
    /// nothing.
    void SetFacePlate(std::int64_t n, const std::string& name, const std::string& type,
                      const std::string& text);
    void Draw(Worksheet& sheet, const TCellRect& area) const override;
};
class TShelfOFTP3F : public TShelfOFTP {
public:
    explicit TShelfOFTP3F(int rowOffset) : TShelfOFTP(rowOffset, 3) {}
};
class TShelfOFTP4F : public TShelfOFTP {
public:
    explicit TShelfOFTP4F(int rowOffset) : TShelfOFTP(rowOffset, 4) {}
};

/// One rack: its name, route, place on its route sheet and shelves in the order they were
/// first asked for (drawn from the top down in that order).
class TRack {
public:
    TRack(TNodeRoute route, std::string name, int column);

    std::string Name;
    TNodeRoute Route;
    Worksheet* Sheet = nullptr;

    int Column() const { return m_column; }
    void SetColumn(int column) { m_column = column; }
    static constexpr int kRow = 5;
    TCellRect Frame() const { return {m_column, kRow, m_column + 38, kRow + 113}; }
    /// Where the shelves go: 37 columns by 104 rows inside the frame.
    TCellRect InnerArea() const { return {m_column + 1, kRow + 5, m_column + 37, kRow + 108}; }
    int NextRow() const { return m_nextRow; }
    const std::vector<std::unique_ptr<TBaseShelf>>& Shelves() const { return m_shelves; }

    /// The rack's shelf of that kind and number, made below the last one when new. A new
    /// 12-drawer shelf brings a slack shelf numbered n - 1 right under it.
    TShelf12Drawer& GetShelf12Drawer(std::int64_t n);
    TShelfFACT& GetShelfFACT(std::int64_t n);
    TShelfFOMS& GetShelfFOMS(std::int64_t n);
    TShelfOFTP3F& GetShelfOFTP3F(std::int64_t n);
    TShelfOFTP4F& GetShelfOFTP4F(std::int64_t n);

    /// Draws the frame and every shelf into `Sheet` (nothing without one).
    void Draw() const;

private:
    template <class Shelf> Shelf& shelf(std::int64_t n, bool* created = nullptr);

    int m_column;
    int m_nextRow = 2;
    std::vector<std::unique_ptr<TBaseShelf>> m_shelves;
};

/// The racks of one generation, in the order they were added.
class TRackList {
public:
    /// The rack named exactly `name`, or null.
    TRack* FindRack(const std::string& name);
    /// The rack of that name; a new one goes right of the route's last rack.
    TRack& AddRack(TNodeRoute route, const std::string& name);
    /// Gives every rack its route sheet (A-Route, B-Route, A-B Route, made only for a route
    /// that has racks, in that order) and its column there, 42 columns apart from column 2.
    void AssignSheets(Workbook& workbook);
    const std::vector<std::unique_ptr<TRack>>& Racks() const { return m_racks; }

private:
    std::vector<std::unique_ptr<TRack>> m_racks;
};
