#include "ui/views/traffic_columns.h"

QColor trafficRowColour(const TOrmTraffic& traffic) {
    return traffic.PatchCount != 0 ? ThemeGreen : ThemeRed;
}

GridColumns<TOrmTraffic> trafficGridColumns() {
    using T = TOrmTraffic;
    GridColumns<T> c;
    c.add(0, QStringLiteral("ID")).integer([](const T& t) { return t.ID; });
    c.add(1, QStringLiteral("Traffic Name")).width(250).text([](const T& t) {
        return t.TrafficName;
    });
    c.add(2, QStringLiteral("Circuit Name")).width(250).text([](const T& t) {
        return t.CircuitName;
    });
    c.add(3, QStringLiteral("Patch Count")).width(100).integer([](const T& t) {
        return t.PatchCount;
    });
    c.add(4, QStringLiteral("Notes")).width(250).text([](const T& t) { return t.Notes; });
    c.add(5, QStringLiteral("Created On"))
        .width(120)
        .cell([](const T& t) { return formatTimeStamp(t.CreatedOn); })
        .sortInteger([](const T& t) { return t.CreatedOn; });
    c.add(6, QStringLiteral("Created By")).width(80).text([](const T& t) { return t.CreatedBy; });
    c.add(7, QStringLiteral("Edited On"))
        .width(120)
        .cell([](const T& t) { return formatTimeStamp(t.EditedOn); })
        .sortInteger([](const T& t) { return t.EditedOn; });
    c.add(8, QStringLiteral("Edited By")).width(80).text([](const T& t) { return t.EditedBy; });
    c.setRowBand(trafficRowColour);
    return c;
}
