/*
 * Lists the settings marks of bookings, timed visits and the door as one macro, each row giving a
 * name, a set, a position, a length and a meaning. The list takes another macro X and applies it
 * to every row, so whatever is generated from it rests on the same rows. Code then reads a setting
 * by name: rsalc_rules.cpp asks for booking_no_mode and booking_no_prefix without knowing their
 * positions. Stored settings already lie at these positions, so moving or widening a row changes
 * which characters are read for it.
 */
#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_BOOKING_SETTINGS(X)                                                              \
    X(booking_no_mode, '5', 109, 1, "booking numbers: '0' serial, '1' typed")                      \
    X(booking_no_prefix, '5', 110, 1, "head of booking numbers")                                   \
    /* advanced settings, tabs 16 to 24: their positions not catalogued above */                   \
    X(timed_card_class, '8', 2, 20, "card class charged by time at the door")                      \
    X(timed_points_std, '8', 22, 5, "points per minute outside the peak period")                   \
    X(timed_points_peak, '8', 27, 5, "points per minute inside the peak period")                   \
    X(timed_base_minutes, '8', 32, 5, "minutes the base charge of a timed visit covers")           \
    X(timed_base_points, '8', 37, 5, "base points of a timed visit")                               \
    X(visit_card_class, '8', 42, 20, "card class charged per visit")                               \
    X(visit_points, '8', 62, 5, "points of one visit")                                             \
    X(visit_free_minutes, '8', 67, 5, "minutes after a charged entry that are not charged again")  \
    X(gate_folder, '8', 72, 60, "folder of the door controller's card files")                      \
    X(gate_receive_secs, '8', 132, 5, "seconds between two scans of that folder")                  \
    X(gate_receive_manual, '8', 139, 1, "door: '0' scans its folder on a timer, '1' cards read")   \
    X(exit_overnight, '8', 140, 1, "'1' = an exit of an earlier entry is dated the day after it")  \
    X(gate_deduct_by, '8', 141, 1, "the door charges '0' the card's points, '1' a goods item's")   \
    X(gate_deduct_goodno, '8', 142, 20, "goods item whose points the door charges")                \
    X(gate_class1, '8', 162, 20, "restricted card class 1 at the door")                            \
    X(gate_class2, '8', 182, 20, "restricted card class 2 at the door")                            \
    X(gate_class3, '8', 202, 20, "restricted card class 3 at the door")                            \
    X(gate_class4, '8', 222, 20, "restricted card class 4 at the door")                            \
    X(gate_class5, '8', 242, 20, "restricted card class 5 at the door")                            \
    X(gate_class1_from, '8', 262, 5, "start of class 1's refused hours, HH:MM")                    \
    X(gate_class1_to, '8', 267, 5, "end of class 1's refused hours, HH:MM")                        \
    X(gate_class2_from, '8', 272, 5, "start of class 2's refused hours, HH:MM")                    \
    X(gate_class2_to, '8', 277, 5, "end of class 2's refused hours, HH:MM")                        \
    X(gate_class3_from, '8', 282, 5, "start of class 3's refused hours, HH:MM")                    \
    X(gate_class3_to, '8', 287, 5, "end of class 3's refused hours, HH:MM")                        \
    X(gate_class4_from, '8', 292, 5, "start of class 4's refused hours, HH:MM")                    \
    X(gate_class4_to, '8', 297, 5, "end of class 4's refused hours, HH:MM")                        \
    X(gate_class5_from, '8', 302, 5, "start of class 5's refused hours, HH:MM")                    \
    X(gate_class5_to, '8', 307, 5, "end of class 5's refused hours, HH:MM")                        \
    X(visit_exit_class, '9', 152, 20, "card class admitted without charge, entry as exit")         \
    X(no_exit_max_points, '9', 172, 5, "most points charged at a timed exit; 0 none")              \
    X(gate_back_to_counter, '9', 177, 1, "'1' = closing the door monitor returns to the counter")

// Rows of one set must not overlap; the next free position is a row's position plus its length.
// For example, gate_folder at 72 with 60 characters leaves 132 for gate_receive_secs. Set 9 counts
// on its own, so its 152 does not collide with gate_deduct_goodno, which fills 142 to 161 of set
// 8. A note between the rows has to be a block comment: the backslashes join the list into one
// line, and a line comment would swallow the rows after it. A row added at the end needs a
// backslash on the row before it.
MEMBERPOS_DECLARE_SETTINGS(booking, MEMBERPOS_BOOKING_SETTINGS)
