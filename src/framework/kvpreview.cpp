/*
 * Shows a rendered report in a modal window and sends it to the printer, to files or to mail. The
 * constructor builds the toolbar, renders the layout into shown_ and calls refresh, which paints
 * the page from shown_, page_, zoom_ and highlight_. Page moves, zoom, search and opening a file
 * change those fields and then call refresh, so the picture, the page label and the four move
 * buttons stay in step. Printing and exports leave shown_ alone: they ask for their options first
 * and then take a fresh document from renderAgain.
 */
#include "framework/kvpreview.h"

#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/getppage.h"
#include "framework/mailhelpers.h"
#include "framework/messages.h"
#include "framework/stdforms.h"
#include "platform/report/exporters.h"
#include "platform/report/output.h"
#include "platform/report/preview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace memberpos::framework {

namespace {

// A function's static is built at the first call, so the slot can be used however early the caller
// runs. The reference lets setFileChooser replace the content in place.
Kvpreview::FileChooser& chooserSlot()
{
    static Kvpreview::FileChooser chooser;
    return chooser;
}

Kvpreview::Observer& observerSlot()
{
    static Kvpreview::Observer observer;
    return observer;
}

struct Format {
    const char* code;
    report::ExportFormat format;
};
// The codes must match those the toolbar passes to exportAs, which searches this table by exact
// text.
constexpr Format kFormats[] = {
    {"XLS", report::ExportFormat::Xlsx}, {"DOC", report::ExportFormat::Docx},
    {"PDF", report::ExportFormat::Pdf},  {"HTML", report::ExportFormat::Html},
    {"TXT", report::ExportFormat::Text}, {"XFF", report::ExportFormat::PageFile},
};

// The spreadsheet and word-processor exports are the present workbook and document
// formats; a name proposed with the old extension gets the new one.
QString currentFormatName(const QString& path, const QString& code)
{
    // The 4 cut off is the dot and three letters: "output.XLS" with code XLS becomes
    // "output.xlsx". A path already ending in ".xlsx" does not end in ".XLS" and comes back
    // unchanged, as does a path under another code.
    for (const auto& [old, now] : {std::pair{"XLS", ".xlsx"}, std::pair{"DOC", ".docx"}})
        if (code == QLatin1String(old) &&
            path.endsWith(u'.' + QLatin1String(old), Qt::CaseInsensitive))
            return path.left(path.size() - 4) + QLatin1String(now);
    return path;
}

} // namespace

// The toolbar has to exist before refresh runs, because refresh writes to the page label and looks
// up the move buttons. Without a call nothing is rendered, shown_ stays empty and the window opens
// on "0 / 0".
Kvpreview::Kvpreview(const QString& layoutName, ReportCall* call, QWidget* parent)
    : QDialog(parent), preportname_(layoutName), call_(call)
{
    setObjectName(QStringLiteral("kvpreview"));
    setWindowTitle(QStringLiteral("岱禾報表預覽器V1.0"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    toolbar_ = new QToolBar(QStringLiteral("Report Tool v1.0"), this);
    toolbar_->setObjectName(QStringLiteral("tbrpreviewer"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    v->addWidget(toolbar_);
    area_ = new report::PageArea(Qt::AlignHCenter | Qt::AlignTop, this);
    area_->setObjectName(QStringLiteral("container"));
    v->addWidget(area_, 1);
    buildToolbar();

    if (call_)
        shown_ = renderReport(preportname_, *call_);
    setWindowState(Qt::WindowMaximized);
    resize(1024, 700);
    refresh();
}

void Kvpreview::buildToolbar()
{
    // The object name given here is the key button() searches by. refresh uses the buttons it
    // finds without a null test, so cmdFirst, cmdPrev, cmdNext and cmdLast must keep their names.
    auto add = [this](const char* name, const QString& text, const QString& tip,
                      std::function<void()> act) {
        auto* b = new QToolButton(toolbar_);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, std::move(act));
        toolbar_->addWidget(b);
        return b;
    };
    find_ = new QLineEdit(toolbar_);
    find_->setObjectName(QStringLiteral("txtfind"));
    find_->setMaximumWidth(140);
    find_->setPlaceholderText(core::text(msg::previewFindText));
    toolbar_->addWidget(find_);
    connect(find_, &QLineEdit::returnPressed, this, [this] { findNext(find_->text()); });
    add("cmdFind", core::text(msg::previewFind), QStringLiteral("Seek string data"),
        [this] { findNext(find_->text()); });
    add("cmdPrint", core::text(msg::previewPrint), QStringLiteral("列印文件"),
        [this] { cmdPrint(); });
    add("cmdQuit", core::text(msg::previewQuit), QStringLiteral("結束"), [this] { accept(); });
    toolbar_->addSeparator();
    add("Command1", core::text(msg::previewOpen), QString(), [this] { cmdOpen(); });
    add("Command5", QStringLiteral("Excel"), QStringLiteral("轉EXCEL"),
        [this] { exportAs(QStringLiteral("XLS")); });
    add("Command2", QStringLiteral("Word"), QStringLiteral("轉WORD"),
        [this] { exportAs(QStringLiteral("DOC")); });
    add("Command3", QStringLiteral("PDF"), QStringLiteral("轉PDF"),
        [this] { exportAs(QStringLiteral("PDF")); });
    add("Command4", QStringLiteral("HTML"), QStringLiteral("轉HTML"),
        [this] { exportAs(QStringLiteral("HTML")); });
    add("Command6", QStringLiteral("JPG"), QStringLiteral("轉JPG"), [this] { exportJpeg(); });
    add("txtbtn", QStringLiteral("TXT"), QStringLiteral("轉文字檔TXT"),
        [this] { exportAs(QStringLiteral("TXT")); });
    add("Xffbtn", QStringLiteral("XFF"), QStringLiteral("轉XFF行動報表檔"),
        [this] { exportAs(QStringLiteral("XFF")); });
    add("kvmailbtn", QStringLiteral("E-mail"), QStringLiteral("E-MAIL電子郵件"),
        [this] { mail(); });
    toolbar_->addSeparator();
    // The four move buttons pass their target unchecked, even -1 or one past the end, since
    // showPage brings it into range.
    add("cmdFirst", QStringLiteral("|<"), core::text(msg::previewFirst), [this] { showPage(0); });
    add("cmdPrev", QStringLiteral("<"), core::text(msg::previewPrevious),
        [this] { showPage(page_ - 1); });
    pageLabel_ = new QLabel(toolbar_);
    pageLabel_->setObjectName(QStringLiteral("lblpage"));
    pageLabel_->setMinimumWidth(70);
    pageLabel_->setAlignment(Qt::AlignCenter);
    toolbar_->addWidget(pageLabel_);
    add("cmdNext", QStringLiteral(">"), core::text(msg::previewNext),
        [this] { showPage(page_ + 1); });
    add("cmdLast", QStringLiteral(">|"), core::text(msg::previewLast),
        [this] { showPage(pageCount() - 1); });
    zoomBox_ = report::zoomList(toolbar_);
    zoomBox_->setObjectName(QStringLiteral("cbozoom"));
    toolbar_->addWidget(zoomBox_);
    // activated comes only from a choice by the user, so the setCurrentIndex call in setZoom does
    // not lead back here.
    connect(zoomBox_, &QComboBox::activated, this,
            [this](int i) { setZoom(zoomBox_->itemData(i).toDouble()); });
}

QToolButton* Kvpreview::button(const QString& name) const
{
    return toolbar_->findChild<QToolButton*>(name);
}

void Kvpreview::showPage(int index)
{
    const int last = pageCount() - 1;
    // With no pages last is -1, and std::clamp is undefined when its upper bound lies below the
    // lower one; the inner max keeps the range at 0 to 0. With 5 pages, a request for 7 gives 4.
    const int to = std::clamp(index, 0, std::max(0, last));
    if (to != page_) {
        page_ = to;
        refresh();
    }
}

void Kvpreview::setZoom(double zoom)
{
    // The limits also bound the size of the page image refresh has to render. From 4.0, a step up
    // by 1.25 asks for 5.0 and stays at 4.0.
    zoom_ = std::clamp(zoom, 0.25, 4.0);
    // Keyboard steps can reach a zoom the list does not hold, such as 1.5625 after two steps from
    // 1.0 if that is no entry. The box then keeps its former entry while the page follows zoom_.
    const int i = zoomBox_->findData(zoom_);
    if (i >= 0)
        zoomBox_->setCurrentIndex(i);
    refresh();
}

// Repaints everything from the current fields and can be called at any time after the toolbar is
// built. page_ must already be valid for shown_, as it indexes the pages directly.
void Kvpreview::refresh()
{
    const int n = pageCount();
    pageLabel_->setText(n > 0 ? QStringLiteral("%1 / %2").arg(page_ + 1).arg(n)
                              : QStringLiteral("0 / 0"));
    button(QStringLiteral("cmdFirst"))->setEnabled(page_ > 0);
    button(QStringLiteral("cmdPrev"))->setEnabled(page_ > 0);
    // With no pages n - 1 is -1, so this test and the next one fail and both buttons are greyed.
    button(QStringLiteral("cmdNext"))->setEnabled(page_ < n - 1);
    button(QStringLiteral("cmdLast"))->setEnabled(page_ < n - 1);
    // Leaving here also guards the code below, which dereferences shown_.
    if (n == 0) {
        area_->picture()->clear();
        area_->picture()->resize(0, 0);
        return;
    }
    // The page is rendered in device pixels: at zoom 1 on a screen with ratio 2 the resolution is
    // 192 dpi. Setting the same ratio on the pixmap below brings it back to its logical size,
    // sharp instead of enlarged.
    const double ratio = devicePixelRatioF();
    const double dpi = 96.0 * zoom_ * ratio;
    QImage img = report::pageImage(*shown_, page_, dpi);
    if (!highlight_.isEmpty()) {
        QPainter p(&img);
        // Item rectangles are in millimetres and an inch has 25.4 of them, so k is pixels per
        // millimetre. At 96 dpi it is about 3.78, and an item 10 wide gets a mark 37.8 pixels
        // wide.
        const double k = dpi / 25.4;
        for (const report::DrawItem& d : shown_->pages[size_t(page_)].items)
            if (d.kind == report::DrawItem::Text &&
                d.text.contains(highlight_, Qt::CaseInsensitive))
                p.fillRect(
                    QRectF(d.rect.x() * k, d.rect.y() * k, d.rect.width() * k, d.rect.height() * k),
                    QColor(255, 230, 0, 90));
    }
    // The marks are painted on the image alone and with a translucent colour, so the text under
    // them stays readable and the document itself is unchanged.
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(ratio);
    area_->picture()->setPixmap(pm);
    area_->picture()->resize(pm.deviceIndependentSize().toSize());
}

// Searches page by page, not hit by hit: every matching item on the found page is marked at once,
// and the next call with the same text goes on from the following page. Returns false for blank
// text or an empty document without touching the present marks.
bool Kvpreview::findNext(const QString& text)
{
    const int n = pageCount();
    if (text.trimmed().isEmpty() || n == 0)
        return false;
    // A new text starts on the page in view, a repeated one on the page after it. On the last of 5
    // pages (page_ 4) a repeat starts at 5, which the modulo turns into page 0. The current page
    // is then tried last, so a text found on one page only is found there again.
    const int start = highlight_ == text ? page_ + 1 : page_;
    for (int k = 0; k < n; ++k) {
        const int p = (start + k) % n;
        for (const report::DrawItem& d : shown_->pages[size_t(p)].items)
            if (d.kind == report::DrawItem::Text && d.text.contains(text, Qt::CaseInsensitive)) {
                highlight_ = text;
                page_ = p;
                refresh();
                return true;
            }
    }
    // Forgetting the text removes the old marks and makes the next search start on the page in
    // view, even for the same words.
    highlight_.clear();
    refresh();
    QApplication::beep();
    return false;
}

// Gives print and export a new rendering of the report's rows, also while an opened page file is
// on screen. Without a call there are no rows to run over, so the user gets the message and the
// caller an empty result, on which it must stop.
std::optional<report::Document> Kvpreview::renderAgain()
{
    if (!call_) {
        core::msgbox(reportErrorText(
            report::ReportError{report::ReportError::RowsMissing, preportname_, {}}));
        return std::nullopt;
    }
    return renderReport(preportname_, *call_);
}

void Kvpreview::cmdPrint()
{
    // The pages are asked for before rendering, so a cancelled dialog costs no second run of the
    // layout.
    const PageScope s = askPrintPages(this, true);
    if (!s.print)
        return;
    const auto doc = renderAgain();
    if (!doc)
        return;
    report::ReportError err;
    if (!report::printDocument(*doc, currentPrinter(), s.from, s.to, &err))
        core::msgbox(reportErrorText(err));
}

QString Kvpreview::hintFor(const QString& code) const
{
    if (code == u"XLS")
        return core::text(msg::hintCommon).arg(QStringLiteral("Excel"));
    if (code == u"DOC")
        return core::text(msg::hintCommon).arg(QStringLiteral("WORD"));
    if (code == u"HTML")
        return core::text(msg::hintCommon).arg(QStringLiteral("HTML"));
    // The PDF writer sets Chinese as well as English, so a PDF gets the document formats'
    // hint, not one that calls it English only.
    if (code == u"PDF")
        return core::text(msg::hintCommon).arg(QStringLiteral("PDF"));
    if (code == u"JPG")
        return core::text(msg::hintJpg);
    if (code == u"TXT")
        return core::text(msg::hintTxt);
    // Any code not matched above ends here, so a new format needs its own branch to get its own
    // hint.
    return core::text(msg::hintXff);
}

void Kvpreview::exportAs(const QString& code)
{
    Cusoptions o{code, QString(), QStringLiteral("output")};
    frmoptions(o, hintFor(code), this);
    // An empty file name after the options dialog means there is nothing to write, and the export
    // ends without a message.
    if (o.coutputfile.isEmpty())
        return;
    // The starting value also serves a code the table lacks, which would be written as a workbook.
    report::ExportFormat format = report::ExportFormat::Xlsx;
    for (const Format& f : kFormats)
        if (code == QLatin1String(f.code))
            format = f.format;
    const auto doc = renderAgain();
    if (!doc)
        return;
    // Both bounds stay 0 when the scope was left blank; only a scope with text is turned into page
    // numbers.
    int from = 0, to = 0;
    if (!o.cPagescope.trimmed().isEmpty()) {
        if (code != u"HTML")
            core::msgbox(u'D' + o.cPagescope);
        const PageScope s = previewerPageScope(o.cPagescope);
        from = s.from;
        to = s.to;
    }
    report::ReportError err;
    const QString path = currentFormatName(o.coutputfile, code);
    if (!report::exportDocument(*doc, format, path, &err, from, to))
        core::msgbox(reportErrorText(err));
}

// Takes no page range from the options, unlike exportAs: the whole document goes to
// writeJpegPages, which returns the list of files that the closing message counts.
void Kvpreview::exportJpeg()
{
    Cusoptions o{QStringLiteral("JPG"), QString(), QStringLiteral("output")};
    frmoptions(o, hintFor(QStringLiteral("JPG")), this);
    if (o.coutputfile.isEmpty())
        return;
    // The pages share a main name, so the extension comes off first: "output.JPG" gives "output",
    // and the message names "output1.JPG" as the first file.
    QString main = o.coutputfile;
    main.remove(QStringLiteral(".JPG"));
    const auto doc = renderAgain();
    if (!doc)
        return;
    report::ReportError err;
    const QStringList files = report::writeJpegPages(*doc, main, &err);
    if (err) {
        core::msgbox(reportErrorText(err));
        return;
    }
    core::msgbox(QStringLiteral("S轉檔完成,共轉") + QStringLiteral("%1").arg(files.size(), 5) +
                 QStringLiteral("張,主檔名為:") + main + QStringLiteral("1.JPG...."));
}

void Kvpreview::cmdOpen()
{
    QString file;
    if (chooserSlot())
        file = chooserSlot()(this);
    else
        file =
            QFileDialog::getOpenFileName(this, QStringLiteral("Select a report to open"), QString(),
                                         QStringLiteral("XFF File (*.XFF *.xff);;"
                                                        "XML File (*.XML *.xml)"));
    if (file.isEmpty())
        return;
    report::ReportError err;
    // The file is read into a local first, so one that cannot be read leaves the report on screen
    // as it was.
    auto doc = report::readPageDocument(file, &err);
    if (!doc)
        return;
    shown_ = std::move(doc);
    opened_ = true;
    // The page and the search text belong to the former document. The page must be reset before
    // refresh, since the new document may have fewer pages than the old index.
    page_ = 0;
    highlight_.clear();
    refresh();
}

void Kvpreview::mail()
{
    // The working folder is shared by the whole process, so it is noted here and set back after
    // the mail step, whether that succeeded or not.
    const QString folder = QDir::currentPath();
    if (!kvmail(QString(), QString(), QString(), QString()))
        core::msgbox(core::text(msg::mailNotInstalled));
    QDir::setCurrent(folder);
}

void Kvpreview::keyPressEvent(QKeyEvent* e)
{
    // Page keys come first; only a key that yields no target page reaches the zoom keys below.
    if (const auto to = report::pageKeyTarget(*e, page_, pageCount(), true)) {
        showPage(*to);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is the shifted equals key, so accepting both lets Ctrl zoom in
    // without Shift.
    case Qt::Key_Equal:
        if (e->modifiers() & Qt::ControlModifier) {
            setZoom(zoom_ * 1.25);
            return;
        }
        break;
    case Qt::Key_Minus:
        if (e->modifiers() & Qt::ControlModifier) {
            setZoom(zoom_ / 1.25);
            return;
        }
        break;
    default:
        break;
    }
    // Keys not used here must go on to the dialog, which closes on Escape.
    QDialog::keyPressEvent(e);
}

// The first refresh ran before the window was on a screen. The device pixel ratio can differ once
// it is shown, so the page is rendered again.
void Kvpreview::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    refresh();
}

// Returns the chooser that was set before, so a caller can put it back afterwards. An empty
// chooser restores the file dialog.
Kvpreview::FileChooser Kvpreview::setFileChooser(FileChooser chooser)
{
    FileChooser previous = std::move(chooserSlot());
    chooserSlot() = std::move(chooser);
    return previous;
}

void Kvpreview::setObserver(Observer observer)
{
    observerSlot() = std::move(observer);
}

void kvpreview(const QString& layoutName, QWidget* parent)
{
    Kvpreview preview(layoutName, selectedReport(), parent);
    // exec blocks until the window closes, so the observer has to run before it. The reference it
    // gets is valid only until this function returns, as the previewer lives on the stack.
    if (observerSlot())
        observerSlot()(preview);
    preview.exec();
}

void registerKvpreview()
{
    // The previewer is no form set: it runs here and the registry gets no form back.
    registerForm(QStringLiteral("kvpreview"),
                 [](QWidget* parent, const QVariantList& args) -> Stdforms* {
                     // value(0) gives an empty variant for an empty list, so a call without
                     // arguments yields an empty layout name instead of an out-of-range access.
                     kvpreview(args.value(0).toString(), parent);
                     return nullptr;
                 });
}

} // namespace memberpos::framework
