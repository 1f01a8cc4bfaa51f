#pragma once
// The frame of the small touch report forms (door visits, bookings, points, courses,
// instalments): a frameless dialog with the big title across the top, its filters, the
// help and keyboard pictures and the report toolbar at the foot. A report brings its
// filters and the statement behind its rows; the frame builds the rest the same way on
// every screen, in the order the report calls it (which is the order its inputs take the
// focus).
#include "core/messages.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/rangepicks.h"
#include "framework/stdforms.h"
#include "input/keyboardtarget.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "platform/report/rowsource.h"

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace memberpos::touchkit {

class TouchReport : public framework::Stdforms {
    Q_OBJECT

public:
    // Null where the report has none.
    framework::Pchoice_x* dates = nullptr;
    input::PictureButton* dateFromPick = nullptr;
    input::PictureButton* dateToPick = nullptr;
    input::PictureButton* helpImage = nullptr;
    input::PictureButton* keyboardImage = nullptr;
    framework::Prtseter* toolbar = nullptr;

protected:
    static constexpr int kWidth = 900;

    // The form set `name`, its window caption `caption` (the name the operation log
    // gives it) and the title `title` across a form kWidth wide; its inputs take typing.
    TouchReport(const QString& name, const QString& caption, const QString& title, QWidget* parent);

    // The date range "pchoice_x1" under `caption`.
    void makePeriod(const QString& caption);
    // Its two calendar pictures.
    void makePeriodPicks(const core::Message& tip,
                         framework::WhenClosed closed = framework::WhenClosed::Keep);
    // Both ends of the period show the working day.
    void periodToday();
    // The on-screen keyboard over the input that last had the focus.
    void makeKeyboard(input::KeyboardTarget::Entry entry);
    // The foot's pictures, the help one (the manual at the title) only with `help`, and
    // the toolbar printing with `layout`. The keyboard picture opens the keyboard of
    // makeKeyboard, called before; a form without one connects the picture itself.
    void makeFoot(const char* layout, const core::Message& keyboard,
                  const core::Message* help = nullptr);
    // The foot placed from `y` down; the form takes its height from it.
    void placeFoot(int x, int y);
    // The toolbar's output runs report(); the form starts with `args` and reads its own
    // rights of `rightsRow` (its own row when opened with two numbers). With
    // `toolbarRights` place 6 of the rights refuses printing and place 7 the adjust window.
    void openReport(const QVariantList& args, int rightsRow, bool toolbarRights = false);
    virtual void report(const framework::ReportRequest& request) = 0;

    QString title_;
    input::KeyboardTarget* keyboard_ = nullptr;
};

// The print of one stored document named by its key (a month of peak periods, a
// schedule): the title, the key shown only, the output pictures in a row over the report
// toolbar.
class KeyReport : public framework::Stdforms {
    Q_OBJECT

public:
    framework::Prtseter* toolbar = nullptr;
    input::PictureButton* printImage = nullptr;
    input::PictureButton* previewImage = nullptr;
    input::PictureButton* fileImage = nullptr;
    input::PictureButton* setupImage = nullptr;
    input::PictureButton* exportImage = nullptr;
    input::PictureButton* adjustImage = nullptr;
    input::PictureButton* quitImage = nullptr;

protected:
    // The form set `name` with the caption and title `title`, printing with `layout`.
    KeyReport(const QString& name, const QString& title, const char* layout, QWidget* parent);
    // After the key field `key`: the pictures and the toolbar, laid out under the key
    // captioned `keyCaption`; the toolbar's output runs report(); the form starts.
    void openReport(const QString& keyCaption, QLineEdit* key);
    virtual void report(const framework::ReportRequest& request) = 0;

private:
    QLabel* heading_ = nullptr;
    const char* layout_;
};

// The decimals the layouts format numbers with, as cQtydec, cPridec and cAmodec.
QVariantMap& addDecimals(QVariantMap& values);

// Prints, previews, files or exports `rows` as the toolbar's request asks, with the
// layout `layout` and the named values `values`; the pages are counted first.
bool outputReport(QWidget* owner, const framework::ReportRequest& request, const char* layout,
                  report::RowSource& rows, QVariantMap values);

// A stored value as a report cursor gives it: whole numbers and decimals as numbers,
// anything else as its text; no value as null, or with `noneAsText` as the empty text.
QVariant reportCell(const db::Value& v, bool noneAsText = false);

} // namespace memberpos::touchkit
