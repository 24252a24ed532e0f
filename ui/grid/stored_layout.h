#pragma once

class GridView;
class TConfig;

/// Stores the grid's column layout into the configuration under the grid's object name:
/// per column in index order its Index, Position (visual index), Width (the width it had
/// before hiding for a hidden column) and Visible. A grid without columns is not stored.
void StoreLayout(TConfig& config, const GridView& grid);

/// Sets the grid's selection colour, then applies the stored layout of the grid (by its
/// object name), if any: positions, widths and visibility by column index; entries naming
/// no column are skipped. Call after the grid has its model.
void ApplyLayout(TConfig& config, GridView& grid);
