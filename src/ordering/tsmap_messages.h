#pragma once
// The table map's messages, Chinese and English side by side (core::text picks the
// language). Texts with %1 take the table number, a state or a holder.
#include "core/messages.h"

namespace memberpos::ordering::msg {

using core::Message;

// The table itself is tsmap_messages.tsv, which the configure writes out as this include.
#include "ordering/tsmap_messages.tsv.h"

// The captions of the table setup's columns.
inline constexpr Message setupCaptions[10] = {
    {"桌形", "Shape"}, {"寬度", "Width"}, {"高度", "Height"}, {"顏色", "Colour"}, {"字型", "Font"},
    {"桌號", "Table"}, {"桌名", "Name"},  {"序號", "Key"},    {"左邊", "Left"},   {"上邊", "Top"}};

} // namespace memberpos::ordering::msg
