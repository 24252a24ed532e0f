/*
 * Joins a source's pieces, including the last, which comes with false.
 */
#include "server/storage/row_set.h"

std::string readWholeRowSet(RowSetSource& source) {
    std::string out;
    while (source.next(out)) {
    }
    return out;
}
