/*
 * Lays out the maintenance panel and starts its runs. A click calls the run that the host has set
 * or, without one, the panel's own, which collects the table list, may refuse because one of those
 * tables is open, and then works through a MaintenanceRunner. Hosts and the panel both get that
 * runner from runner, which joins the connection, its locks, the status window and the progress
 * display. leave closes the enclosing form as rejected.
 */
#include "maintenance/gendbc.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/classlib_more.h"
#include "framework/inputfields.h"
#include "framework/simplecontrols.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "maintenance/messages.h"
#include "maintenance/status_window.h"
#include "platform/db/locks.h"
#include "platform/db/session.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

namespace memberpos::maintenance {

namespace {

constexpr int kPanelWidth = 520;
constexpr int kPanelHeight = 262;
constexpr int kMargin = 12;
constexpr int kFieldWidth = kPanelWidth - 2 * kMargin;

QLabel* sign(QWidget* parent, const QString& name, const QString& file,
             QStyle::StandardPixmap fallback)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(framework::libraryPicture(file, fallback).pixmap(48, 48));
    l->setGeometry(0, 0, 48, 48);
    return l;
}

} // namespace

QString defaultControlField()
{
    // Four characters and 60 blanks make 64, the length the constructor allows in the field.
    // controlText trims the blanks away again, so an untouched field reads as BAK and the
    // backslash.
    return QStringLiteral("BAK\\") + QString(60, QLatin1Char(' '));
}

Gendbc::Gendbc(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Gendbc1"));
    setFixedSize(kPanelWidth, kPanelHeight);

    shape1_ = new QFrame(this);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    shape1_->setFrameShape(QFrame::Box);
    shape1_->setGeometry(0, 0, kPanelWidth, kPanelHeight);

    image1_ = sign(this, QStringLiteral("Image1"), QStringLiteral("work.jpg"),
                   QStyle::SP_MessageBoxWarning);
    image1_->move(kMargin, kMargin);
    image2_ =
        sign(this, QStringLiteral("Image2"), QStringLiteral("stop.jpg"), QStyle::SP_BrowserStop);
    image2_->move(kPanelWidth - kMargin - 48, kMargin);

    for (int i = 0; i < 4; ++i) {
        auto* l = new framework::Slabel(core::text(msg::runnerWarning[i]), this);
        l->setObjectName(QStringLiteral("Slabel%1").arg(i + 1));
        // The four lines start at 8, 30, 52 and 74, so the last ends at 96, just above the control
        // field at 104.
        l->setGeometry(72, 8 + 22 * i, kPanelWidth - 2 * 72, 22);
        l->setAlignment(i == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        slabels_[std::size_t(i)] = l;
    }

    getkey1_ = new framework::Getkey(this);
    getkey1_->setObjectName(QStringLiteral("Getkey1"));
    getkey1_->setCaption(core::text(msg::tempPath));
    getkey1_->setGeometry(kMargin, 104, kFieldWidth, 34);
    // Has to be in force with at least 64 before resetField, or the default text would be cut.
    getkey1_->text1()->setMaxLength(64);
    resetField();

    stextbox1_ = new framework::Stextbox(this);
    stextbox1_->setObjectName(QStringLiteral("Stextbox1"));
    // Disabled because it only shows the percentage and takes no typing.
    stextbox1_->setEnabled(false);
    stextbox1_->setAlignment(Qt::AlignCenter);
    stextbox1_->setGeometry(kMargin, 146, kFieldWidth, 28);

    shape2_ = new QFrame(this);
    shape2_->setObjectName(QStringLiteral("Shape2"));
    // Without this the frame would not fill itself with the Window colour set below. The bar
    // starts with width 0 and grows in showProgress.
    shape2_->setAutoFillBackground(true);
    QPalette bar = shape2_->palette();
    bar.setColor(QPalette::Window, palette().color(QPalette::Highlight));
    shape2_->setPalette(bar);
    shape2_->setGeometry(kMargin, 176, 0, 10);

    const core::Message* captions[3] = {&msg::maintainButton, &msg::structureUpdateButton,
                                        &msg::runnerQuit};
    // The field width is 520 - 24 = 496, so (496 - 32) / 3 gives 154, and the buttons start at 12,
    // 182 and 352.
    const int buttonWidth = (kFieldWidth - 2 * 16) / 3;
    framework::Scmdbtn** buttons[3] = {&scmdbtn1_, &scmdbtn3_, &scmdbtn4_};
    const char* names[3] = {"Scmdbtn1", "Scmdbtn3", "Scmdbtn4"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new framework::Scmdbtn(core::text(*captions[i]), this);
        b->setObjectName(QLatin1String(names[i]));
        b->setGeometry(kMargin + i * (buttonWidth + 16), 202, buttonWidth, 46);
        // Keeps Enter in the control field from pressing a button and so starting a run.
        b->setAutoDefault(false);
        *buttons[i] = b;
    }
    // Which run applies is decided at the click, so a host can set its own after the panel has
    // been built.
    connect(scmdbtn1_, &QPushButton::clicked, this, [this] {
        if (maintainRun_)
            maintainRun_();
        else
            ownMaintain();
    });
    connect(scmdbtn3_, &QPushButton::clicked, this, [this] {
        if (updateRun_)
            updateRun_();
        else
            ownStructureUpdate();
    });
    connect(scmdbtn4_, &QPushButton::clicked, this, &Gendbc::leave);

    status_ = new StatusWindow(this);
}

Gendbc::~Gendbc() = default;

framework::Slabel* Gendbc::slabel(int n) const
{
    // Counts from 1: slabel(4) is the last line, while 0 or 5 gives nullptr.
    return n >= 1 && n <= 4 ? slabels_[std::size_t(n - 1)] : nullptr;
}

QString Gendbc::controlText() const
{
    return getkey1_->text().trimmed();
}

void Gendbc::resetField()
{
    getkey1_->setText(defaultControlField());
}

void Gendbc::showProgress(int done, int total)
{
    stextbox1_->setText(percentText(done, total));
    shape2_->resize(progressWidth(stextbox1_->width(), done, total), shape2_->height());
    // repaint draws at once. The run that reports this progress is still going on in the caller,
    // so a queued update would have to wait for the event loop.
    stextbox1_->repaint();
    shape2_->repaint();
}

void Gendbc::showFinished()
{
    stextbox1_->setText(QStringLiteral("100%"));
    shape2_->resize(stextbox1_->width(), shape2_->height());
}

MaintenanceRunner Gendbc::runner(std::vector<DatabaseTables> lists)
{
    framework::Stdforms* form = framework::formOf(this);
    // A panel outside any form works on the default connection. The locks must belong to the same
    // connection, so both come from c.
    db::Connection& c = form ? form->session().connection() : db::defaultConnection();
    MaintenanceRunner r(c, db::locksFor(c), *status_, core::workDir(), std::move(lists));
    // The callback keeps a bare pointer to this panel, so the runner must not outlive it.
    r.onProgress = [this](int done, int total) {
        // A run with nothing to do, 0 of 0, also counts as finished and shows 100%.
        if (done >= total)
            showFinished();
        else
            showProgress(done, total);
    };
    return r;
}

std::vector<DatabaseTables> Gendbc::ownLists()
{
    // The callback is handed the panel and can still set the database name and the tables, so it
    // runs before they are read.
    if (pTablelist)
        pTablelist(*this);
    DatabaseTables list;
    list.database = cDbcname.trimmed().toLower().toStdString();
    // The smaller of the count and the list's length decides: a count of 5 with 3 names gives 3
    // tables.
    for (int i = 0; i < ptablecount && i < cTables.size(); ++i)
        list.tables.push_back(cTables.at(i).trimmed().toUpper().toStdString());
    return {list};
}

QString Gendbc::pcheckdbf() const
{
    framework::Stdforms* form = framework::formOf(this);
    // Without a form or a session nothing can be found open, which counts as "0". Otherwise the
    // first listed table found in the session gives "1".
    if (!form || !form->hasSession())
        return QStringLiteral("0");
    for (int i = 0; i < ptablecount && i < cTables.size(); ++i) {
        if (form->session().find(cTables.at(i).trimmed().toLower().toStdString()))
            return QStringLiteral("1");
    }
    return QStringLiteral("0");
}

void Gendbc::ownMaintain()
{
    const QString text = controlText();
    // Comes before pcheckdbf, which reads the same table list that pTablelist may just have
    // changed.
    std::vector<DatabaseTables> lists = ownLists();
    // A leading '@' skips the test for open tables and goes straight to the run.
    if (!text.startsWith(QLatin1Char('@')) && pcheckdbf() == QLatin1String("1")) {
        core::msgbox(core::text(msg::usersOnline));
        leave();
        return;
    }
    const RunOutcome outcome = runner(std::move(lists)).maintain(text);
    status_->hide();
    // Stayed and Failed keep the form open for another try, and the other outcomes close it.
    if (outcome != RunOutcome::Stayed && outcome != RunOutcome::Failed)
        leave();
}

void Gendbc::ownStructureUpdate()
{
    std::vector<DatabaseTables> lists = ownLists();
    // There is no '@' exception here: an open table always stops the structure update.
    if (pcheckdbf() == QLatin1String("1")) {
        core::msgbox(core::text(msg::usersOnline));
        leave();
        return;
    }
    const RunOutcome outcome = runner(std::move(lists)).structureUpdate(controlText());
    status_->hide();
    if (outcome != RunOutcome::Stayed && outcome != RunOutcome::Failed)
        leave();
}

void Gendbc::leave()
{
    status_->hide();
    // In a panel without an enclosing form, only the status window is hidden.
    if (framework::Stdforms* form = framework::formOf(this))
        form->done(QDialog::Rejected);
}

} // namespace memberpos::maintenance
