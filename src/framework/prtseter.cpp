/*
 * Builds a bar of report buttons and turns each press into a ReportRequest or an action on the
 * form holding the bar. Requests made by run and printPageRange pass through runRoutine, which
 * hands them to routine_ when one is set and otherwise to output, and so to the installed
 * ReportOutput. Left clicks arrive through signals, right clicks through an event filter on two of
 * the buttons. The marks that hide buttons are read once, in the constructor.
 */
#include "framework/prtseter.h"

#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "framework/classlib_more.h"
#include "framework/formregistry.h"
#include "framework/getppage.h"
#include "framework/messages.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"
#include "platform/db/session.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>

namespace memberpos::framework {

namespace marks = core::marks;

namespace {

// Forwards the right click of a button.
class RightClick : public QObject {
public:
    // The button becomes the parent and deletes the filter with itself, so the constructor below
    // can create filters without keeping a pointer.
    RightClick(QPushButton* button, std::function<void()> action)
        : QObject(button), action_(std::move(action))
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* b = static_cast<QPushButton*>(watched);
        // The mouse's right click acts on the release over the button; the menu key of
        // the keyboard acts too. The context menu that a press may bring is swallowed.
        bool act = false;
        if (e->type() == QEvent::MouseButtonRelease) {
            const auto* m = static_cast<QMouseEvent*>(e);
            // Other buttons' releases must travel on, or the push button would never emit clicked
            // for a left click.
            if (m->button() != Qt::RightButton)
                return QObject::eventFilter(watched, e);
            // Letting go outside the button cancels, as it does for a left click.
            act = b->rect().contains(m->position().toPoint());
        } else if (e->type() == QEvent::ContextMenu) {
            // A menu event caused by the mouse is only swallowed, since the release already acts;
            // acting on both would run the action twice for one click.
            act = static_cast<QContextMenuEvent*>(e)->reason() != QContextMenuEvent::Mouse;
        } else if (e->type() == QEvent::MouseButtonPress &&
                   static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            return true;
        } else {
            return QObject::eventFilter(watched, e);
        }
        // The event is consumed even when the action is not run, so no context menu comes up in
        // its place.
        if (act && b->isEnabled() && b->isVisible())
            action_();
        return true;
    }

private:
    std::function<void()> action_;
};

} // namespace

Prtseter::Prtseter(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("prtseter1"));
    setFrameShape(QFrame::NoFrame);

    // One row a button, in the order they appear on the bar. `slot` points at the member that
    // receives the button, `key` is its Alt letter, and `fallback` is the style's icon handed to
    // libraryPicture along with the file name.
    struct ButtonSpec {
        QPushButton** slot;
        const char* name;
        core::Message caption;
        char key;
        const char* picture;
        QStyle::StandardPixmap fallback;
        int right; // rights position, 0 for none
    };
    const ButtonSpec specs[] = {
        {&prvbtn,
         "prvbtn",
         {"螢幕預視", "  Preview"},
         'V',
         "kvprtview.bmp",
         QStyle::SP_FileDialogContentsView,
         kRightQuery},
        {&trsbtn,
         "trsbtn",
         {"報表轉檔", "  Convert"},
         'T',
         "kvfile.bmp",
         QStyle::SP_DialogSaveButton,
         kRightEdit},
        {&prtbtn,
         "prtbtn",
         {"印表列印", "   Print"},
         'W',
         "kvprinter.bmp",
         QStyle::SP_ComputerIcon,
         kRightNew},
        {&prtsetbtn,
         "prtsetbtn",
         {"印表機設定", " Print Set"},
         'X',
         "kvsetprt.bmp",
         QStyle::SP_FileDialogDetailedView,
         kRightDelete},
        {&exportbtn,
         "exportbtn",
         {"資料匯出", "DataExprot"},
         'E',
         "kvexport.bmp",
         QStyle::SP_ArrowRight,
         kRightPrint},
        {&prgsetbtn,
         "prgsetbtn",
         {"程式調整", "  Modify"},
         'G',
         "kvsetprg.bmp",
         QStyle::SP_FileDialogInfoView,
         kRightAdjust},
        {&exitbtn,
         "exitbtn",
         {" 結束離開", "   Exit"},
         'H',
         "kvexit.bmp",
         QStyle::SP_DialogCloseButton,
         0},
    };
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const ButtonSpec& s : specs) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(s.name));
        // The ampersand makes the letter a shortcut: in Chinese the print button reads "印表列印(&W)"
        // and Alt+W presses it.
        b->setText(core::text(s.caption) + QStringLiteral("(&%1)").arg(QLatin1Char(s.key)));
        b->setIcon(libraryPicture(QLatin1String(s.picture), s.fallback));
        b->setMinimumHeight(40);
        if (s.right)
            b->setProperty(kRightsPositionProperty, s.right);
        *s.slot = b;
        layout->addWidget(b);
    }
    prtbtn->setToolTip(core::text(msg::printTip));

    runbtn = new QPushButton(QStringLiteral("執行程序"), this);
    runbtn->setObjectName(QStringLiteral("runbtn"));
    runbtn->setVisible(false);
    runbtn->setFocusPolicy(Qt::NoFocus);

    runboy = new QLabel(this);
    runboy->setObjectName(QStringLiteral("runboy"));
    const QString busy = libraryPicturePath(QStringLiteral("kvrun.gif"));
    // Without the animation file the label shows an ellipsis, so there is still a sign of work.
    // The movie belongs to the label and runs on while it is hidden.
    if (!busy.isEmpty()) {
        auto* movie = new QMovie(busy, {}, runboy);
        runboy->setMovie(movie);
        movie->start();
    } else {
        runboy->setText(QStringLiteral("…"));
    }
    runboy->setVisible(false);
    layout->addWidget(runboy);
    layout->addStretch();

    // These connections must come after the loop, which is what fills the button members.
    connect(prvbtn, &QPushButton::clicked, this, [this] { run(ReportMode::Preview); });
    connect(trsbtn, &QPushButton::clicked, this, [this] { run(ReportMode::ToFile); });
    connect(prtbtn, &QPushButton::clicked, this, [this] { run(ReportMode::Print); });
    // The export program's name is put together at the click: on a form named "abc" it is
    // "ex_abc".
    connect(exportbtn, &QPushButton::clicked, this,
            [this] { run(ReportMode::Export, 0, 0, QStringLiteral("ex_") + formSetName()); });
    connect(prtsetbtn, &QPushButton::clicked, this, [this] { printerSetup(); });
    connect(prgsetbtn, &QPushButton::clicked, this, [this] { adjust(); });
    connect(exitbtn, &QPushButton::clicked, this, [this] { exitForm(); });
    new RightClick(prtbtn, [this] { printPageRange(); });
    new RightClick(prtsetbtn, [this] { choosePrinter(); });

    // Buttons switched off by the settings stay off for the life of the form.
    if (core::markChar(marks::hide_export) == QLatin1Char('!'))
        exportbtn->setVisible(false);
    if (core::markChar(marks::adjust_buttons_off) == QLatin1Char('1')) {
        prgsetbtn->setEnabled(false);
        prgsetbtn->setVisible(false);
    }
}

QString Prtseter::formSetName() const
{
    // Outside a form the name is empty, and so is the layout when playout is blank too.
    const Stdforms* form = formOf(this);
    return form ? form->formName() : QString();
}

void Prtseter::run(ReportMode mode, int fromPage, int toPage, const QString& exportProgram)
{
    ReportRequest request;
    request.mode = mode;
    // A playout of blanks counts as unset, and the form's name then serves as the layout.
    request.layout = playout.trimmed().isEmpty() ? formSetName() : playout.trimmed();
    request.fromPage = fromPage;
    request.toPage = toPage;
    request.exportProgram = exportProgram;
    request.owner = window();
    runboy->setVisible(true);
    // repaint draws at once. The routine may hold up the event loop, and a merely scheduled update
    // would not show until the work was over.
    runboy->repaint();
    runRoutine(request);
    runboy->setVisible(false);
}

void Prtseter::runRoutine(const ReportRequest& request)
{
    // A routine takes the place of the direct output: it receives the toolbar and the request, and
    // output is not called from here.
    if (routine_)
        routine_(*this, request);
    else
        output(request);
}

int Prtseter::output(const ReportRequest& request)
{
    // Without an installed output the request ends in a warning and -1. runRoutine drops the
    // returned value, so the buttons show no message of their own.
    ReportOutput* out = reportOutput();
    if (!out) {
        qWarning("report toolbar: no report output installed; %s not produced",
                 qPrintable(request.layout));
        return -1;
    }
    return out->output(request);
}

void Prtseter::printPageRange()
{
    const PageScope scope = askPrintPages(window(), false);
    if (!scope.print)
        return;
    ReportRequest request;
    request.mode = ReportMode::Print;
    request.layout = playout.trimmed().isEmpty() ? formSetName() : playout.trimmed();
    request.owner = window();
    request.fromPage = scope.from;
    request.toPage = scope.to;
    runRoutine(request);
    window()->update();
}

void Prtseter::printerSetup()
{
    if (ReportOutput* out = reportOutput())
        out->setupPrinter(window());
}

void Prtseter::choosePrinter()
{
    ReportOutput* out = reportOutput();
    // Choosing a printer is an extra interface that an output may also implement. The cast gives
    // null for an output without it, which then gets the ordinary setup, and also for a null
    // `out`, where nothing happens.
    if (auto* choice = dynamic_cast<PrinterChoice*>(out))
        choice->choosePrinter(window());
    else if (out)
        out->setupPrinter(window());
}

void Prtseter::adjust()
{
    Stdforms* form = formOf(this);
    if (!form)
        return;
    // A form "abc" with a blank pscrprg looks for "Scr_abc".
    const QString name = form->pscrprg.trimmed().isEmpty()
                             ? QStringLiteral("Scr_") + form->formName()
                             : form->pscrprg.trimmed();
    // Asked first because openForm answers an unregistered name with the not-yet-available screen,
    // and the user would miss the message that there is no adjustment window.
    if (formExists(name))
        openForm(name, {form->formName()}, form);
    else
        core::msgbox(core::text(msg::noAdjustWindow));
}

void Prtseter::exitForm()
{
    const QString text = core::text(msg::quitPrint);
    const QString caption = window()->windowTitle();
    const QString backEnd = core::logBackEnd();
    bool logTable = backEnd == QLatin1String("SQL");
    // The "SQL" back end logs without a check. For others the entry is written only if there is a
    // default connection and it has the syskvlog table; the connection is tested first so that
    // none is requested where none exists.
    if (!logTable) {
        try {
            logTable =
                db::hasDefaultConnection() && db::defaultConnection().tableExists("syskvlog");
        } catch (const std::exception&) {
            // A failed lookup costs only the log entry; the form must still close.
            logTable = false;
        }
    }
    if (logTable)
        core::insertlog(caption, text, QStringLiteral("exitbtn"), {}, {}, {}, backEnd);
    if (Stdforms* form = formOf(this))
        form->close();
    else
        window()->close();
}

} // namespace memberpos::framework
