#pragma once
// The value of a result's state cell: a domain state (0..7) once a reply was
// understood, or a request code (-1..-9) that says how far the request got.
// Both are stored in documents, so the numbers are fixed.

#include <cstdint>

namespace korv {

enum TDomainState : int8_t {
    dsFree,
    dsRegistered, // registered but not delegated
    dsDelegated,
    dsRegistering,
    dsNotRenewed,
    dsRedemptionPeriod,
    dsPendingDelete,
    dsUnavailable
};

enum TRequestCode : int8_t {
    rcNotAvail = -1,
    rcRequested = -2, // "Waiting...": a worker owns the row
    rcNotRequested = -3,
    rcWait4Request = -4, // queued for a worker
    rcErrNotAccess = -5, // no response
    rcErrBanned = -6,
    rcErrNotRecogn = -7,
    rcErrNotAuthorized = -8,
    rcErrNoServer = -9 // no server of the source serves the row's zone
};

} // namespace korv
