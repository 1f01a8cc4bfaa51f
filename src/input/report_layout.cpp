/*
 * Hands a set of finished pictures over to a form and stacks the form's widgets. takePictures only
 * copies pointers, so it may run before or after layOutKeyReport.
 */
#include "input/report_layout.h"

#include <QBoxLayout>
#include <QLabel>

namespace memberpos::input {

void takePictures(const ReportPictures& pictures, PictureButton*& print, PictureButton*& preview,
                  PictureButton*& file, PictureButton*& setup, PictureButton*& exportPicture,
                  PictureButton*& adjust, PictureButton*& quit)
{
    print = pictures.print;
    preview = pictures.preview;
    file = pictures.file;
    setup = pictures.setup;
    exportPicture = pictures.exportPicture;
    adjust = pictures.adjust;
    quit = pictures.quit;
}

void layOutKeyReport(QWidget* form, QWidget* heading, const QString& keyCaption, QWidget* key,
                     const ReportPictures& pictures, QWidget* toolbar)
{
    // The form must not have a layout yet, since this one installs itself on it; the widgets added
    // below become children of the form.
    auto* top = new QVBoxLayout(form);
    top->setContentsMargins(16, 12, 16, 12);
    top->addWidget(heading);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(keyCaption, form));
    keyRow->addWidget(key);
    keyRow->addStretch(1);
    top->addLayout(keyRow);
    auto* row = new QHBoxLayout;
    for (QWidget* w : {pictures.print, pictures.preview, pictures.file, pictures.setup,
                       pictures.exportPicture, pictures.adjust, pictures.quit})
        row->addWidget(w);
    row->addStretch(1);
    top->addLayout(row);
    top->addWidget(toolbar);
    // Takes up the spare height, so the rows stay together at the top.
    top->addStretch(1);
}

} // namespace memberpos::input
