#pragma once
// Pieces of the pickers that several folders build alike.
#include "framework/showgrid.h"

#include <QList>
#include <QSize>
#include <QString>

#include <utility>

namespace memberpos::masters {

// A list of values (over the list its caller prepared) that a tap or OK answers, `width`
// positions.
inline framework::PickerSpec valueListSpec(const QString& name, const QString& caption,
                                           const QString& title,
                                           QList<framework::PickColumn> columns, int width,
                                           QSize size)
{
    framework::PickerSpec s = framework::pickerSpec(
        name, caption, title, framework::PickerFamily::Look, framework::PickerChoice::Tap);
    s.columns = std::move(columns);
    s.resultWidth = width;
    s.size = size;
    return s;
}

// Answers keys `width` wide; each cancel and an empty list answer `width` blanks.
inline void blankKeys(framework::PickerSpec& s, int width)
{
    s.resultWidth = width;
    const QString nothing(width, QLatin1Char(' '));
    s.imageCancelValue = nothing;
    s.buttonCancelValue = nothing;
    s.emptyResult = nothing;
}

} // namespace memberpos::masters
