#pragma once
// The layout of a report form that shows one key above its picture row: the heading, the
// key's caption and box, the pictures in the report toolbar's order, and the toolbar.
#include "input/touchwidgets.h"

#include <QString>
#include <QWidget>

namespace memberpos::input {

// The pictures into a form's own members.
void takePictures(const ReportPictures& pictures, PictureButton*& print, PictureButton*& preview,
                  PictureButton*& file, PictureButton*& setup, PictureButton*& exportPicture,
                  PictureButton*& adjust, PictureButton*& quit);

void layOutKeyReport(QWidget* form, QWidget* heading, const QString& keyCaption, QWidget* key,
                     const ReportPictures& pictures, QWidget* toolbar);

} // namespace memberpos::input
