/*
 * Lists which fields hold the ID of another table's record, and finds one by table and field name
 * in a list built on first use.
 */
#include "model/reference_fields.h"

const std::vector<ReferenceField>& referenceFields() {
    static const std::vector<ReferenceField> fields{
        {"Traffic", "SiteID", "Site"},   {"Node", "SiteID", "Site"},
        {"Port", "SiteID", "Site"},      {"Port", "NodeID", "Node"},
        {"Port", "PatchedToID", "Port"}, {"Port", "TrafficID", "Traffic"},
        {"Slacks", "SiteID", "Site"},
    };
    return fields;
}

const ReferenceField* findReferenceField(std::string_view table, std::string_view field) {
    // Both names must match, since SiteID alone occurs in four tables.
    for (const ReferenceField& reference : referenceFields())
        if (reference.table == table && reference.field == field)
            return &reference;
    return nullptr;
}
