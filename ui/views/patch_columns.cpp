#include "ui/views/patch_columns.h"

GridColumns<TPatchRec> patchGridColumns() {
    using R = TPatchRec;
    GridColumns<R> c;
    c.add(0, QStringLiteral("From Position"))
        .width(150)
        .text([](const R& r) { return r.FromPosition; })
        .band(ThemeRole::Blue);
    c.add(1, QStringLiteral("From Node"))
        .width(200)
        .text([](const R& r) { return r.FromNode; })
        .band(ThemeRole::Blue);
    c.add(2, QStringLiteral("From Shelf Type"))
        .width(100)
        .text([](const R& r) { return r.FromShelfType; })
        .band(ThemeRole::Blue);
    c.add(3, QStringLiteral("Traffic Name"))
        .width(200)
        .text([](const R& r) { return r.TrafficName; })
        .band(ThemeRole::Green);
    c.add(4, QStringLiteral("Circuit Name"))
        .width(200)
        .text([](const R& r) { return r.CircuitName; })
        .band(ThemeRole::Green);
    c.add(5, QStringLiteral("To Shelf Type"))
        .width(100)
        .text([](const R& r) { return r.ToShelfType; })
        .band(ThemeRole::Blue);
    c.add(6, QStringLiteral("To Node"))
        .width(200)
        .text([](const R& r) { return r.ToNode; })
        .band(ThemeRole::Blue);
    c.add(7, QStringLiteral("To Position"))
        .width(150)
        .text([](const R& r) { return r.ToPosition; })
        .band(ThemeRole::Blue);
    return c;
}
