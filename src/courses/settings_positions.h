#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_COURSES_SETTINGS(X)                                                              \
    X(schedule_no_mode, '7', 380, 1, "class schedule numbers: '0' serial, '1' typed")              \
    X(schedule_no_prefix, '7', 381, 1, "head of class schedule numbers")                           \
    /* advanced settings, tabs 1 to 15: their positions not catalogued above */                    \
    X(gate_cloud_leave, '8', 394, 1, "'1' = the class kiosk heeds cloud leave records")            \
    /* advanced settings, tabs 16 to 24: their positions not catalogued above */                   \
    X(class_hide_minutes, '7', 385, 3, "class check-in hides classes begun so long ago")           \
    X(class_overtime_minutes, '7', 388, 3, "class check-in calls lines begun so long ago overdue") \
    X(course_exempt_class, '5', 336, 20, "card class checking in to classes without points")       \
    X(sched_udf1_caption, '5', 356, 20, "heading of custom column 1 of class schedules")           \
    X(sched_udf2_caption, '5', 376, 20, "heading of custom column 2 of class schedules")

MEMBERPOS_DECLARE_SETTINGS(courses, MEMBERPOS_COURSES_SETTINGS)
