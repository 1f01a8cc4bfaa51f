#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_POINTS_SETTINGS(X)                                                               \
    X(chgpoint_no_mode, 'M', 307, 1, "point-change note numbers: '0' serial, '1' typed")           \
    X(chgpoint_no_prefix, 'M', 308, 1, "head of point-change note numbers")                        \
    X(point_counter_show_used, '7', 348, 1, "points desk shows used points")                       \
    /* advanced settings, tabs 1 to 15: their positions not catalogued above */                    \
    X(point_item1_shown, '5', 112, 1, "points desk shows service button 1")                        \
    X(point_item2_shown, '5', 113, 1, "points desk shows service button 2")                        \
    X(point_item3_shown, '5', 114, 1, "points desk shows service button 3")                        \
    X(point_item4_shown, '5', 115, 1, "points desk shows service button 4")                        \
    X(point_item5_shown, '5', 116, 1, "points desk shows service button 5")                        \
    X(point_item6_shown, '5', 117, 1, "points desk shows service button 6")                        \
    X(point_item7_shown, '5', 118, 1, "points desk shows service button 7")                        \
    X(point_item8_shown, '5', 119, 1, "points desk shows service button 8")                        \
    X(point_item1_goodno, '5', 120, 20, "goods code of service button 1")                          \
    X(point_item2_goodno, '5', 140, 20, "goods code of service button 2")                          \
    X(point_item3_goodno, '5', 160, 20, "goods code of service button 3")                          \
    X(point_item4_goodno, '5', 180, 20, "goods code of service button 4")                          \
    X(point_item5_goodno, '5', 200, 20, "goods code of service button 5")                          \
    X(point_item6_goodno, '5', 220, 20, "goods code of service button 6")                          \
    X(point_item7_goodno, '5', 240, 20, "goods code of service button 7")                          \
    X(point_item8_goodno, '5', 260, 20, "goods code of service button 8")                          \
    X(member_clear_secs, '5', 280, 3, "seconds until the points desk clears its member; 0 never")  \
    X(point_receipt_on, '5', 283, 1, "'1' = the points desk prints a receipt")                     \
    X(point_receipt_printer, '5', 284, 40, "printer of the points desk's receipt")                 \
    X(point_receipt_port, '5', 324, 2, "serial port of that receipt, ' 0' = its printer")          \
    X(point_receipt_copies, '5', 326, 2, "copies of that receipt")                                 \
    /* advanced settings, tabs 16 to 24: their positions not catalogued above */                   \
    X(topup_one_per_day, '7', 355, 1, "'1' = the top-up import keeps one row per date and card")

MEMBERPOS_DECLARE_SETTINGS(points, MEMBERPOS_POINTS_SETTINGS)
