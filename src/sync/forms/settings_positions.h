#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_SYNC_FORMS_SETTINGS(X)                                                           \
    X(download_members, '6', 276, 1, "'1' = members are downloaded")                               \
    /* advanced settings, tabs 1 to 15: their positions not catalogued above */                    \
    X(download_goods, '6', 277, 1, "'1' = goods are downloaded")                                   \
    X(download_cards, '6', 278, 1, "'1' = cards are downloaded")                                   \
    X(download_staff, '6', 279, 1, "'1' = staff are downloaded")                                   \
    X(upload_members, '7', 391, 1, "upload offers members")                                        \
    X(upload_goods, '7', 392, 1, "upload offers goods")                                            \
    X(upload_cards, '7', 393, 1, "upload offers cards")                                            \
    X(upload_staff, '7', 394, 1, "upload offers staff")                                            \
    X(upload_sales, '7', 395, 1, "upload offers sales")                                            \
    X(upload_schedules, '7', 396, 1, "upload offers class schedules")                              \
    X(upload_voids, '7', 397, 1, "upload offers voids")                                            \
    X(upload_point_changes, '7', 398, 1, "upload offers point changes")

MEMBERPOS_DECLARE_SETTINGS(sync_forms, MEMBERPOS_SYNC_FORMS_SETTINGS)
