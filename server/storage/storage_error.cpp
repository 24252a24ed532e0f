/*
 * Turns a database failure into the client's answer: 503 where trying again may help, otherwise
 * 500.
 */
#include "server/storage/storage_error.h"

ApiError storageFailure(const StorageError& error) {
    if (error.metAnotherWrite())
        return ApiError(503, std::string("the write met another one on the database; try again: ") +
                                 error.what());
    return ApiError(500, std::string("storage failed: ") + error.what());
}
