#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_SYNC_SETTINGS(X)                                                                 \
    X(dept_code, '6', 117, 10, "department code sent to the central server")                       \
    X(upload_mode, '6', 137, 1, "'0' = upload updates rows the server has; '1' leaves them")       \
    X(download_mode, '6', 274, 1, "'0' = download replaces; '1' ignores rows held locally")        \
    X(void_upload_mode, '8', 393, 1, "upload of voids")                                            \
    X(warehouse_code, '9', 178, 10, "warehouse code of this workstation")                          \
    X(carry_forward_mode, '9', 188, 1, "carry-forward mode")                                       \
    X(carry_delete_members, '9', 189, 1, "carry-forward deletes members")                          \
    X(carry_delete_sales, '9', 191, 1, "carry-forward deletes sales")                              \
    /* advanced settings, tabs 1 to 15: their positions not catalogued above */                    \
    X(cloud_point_offline, '7', 117, 1, "cloud points: '0' online, '1' offline")                   \
    X(upload_goods_points, '8', 397, 1, "'1' = the card upload also sends goods points")           \
    /* advanced settings, tabs 16 to 24: their positions not catalogued above */                   \
    X(carry_delete_cards, '9', 190, 1, "carry-forward deletes cards and goods point balances")     \
    X(carry_delete_changes, '9', 192, 1, "carry-forward deletes point changes")

MEMBERPOS_DECLARE_SETTINGS(sync, MEMBERPOS_SYNC_SETTINGS)
