/*
 * Shows a document one page at a time in a dialog with buttons for paging, zooming, printing and
 * closing. Buttons, keys and the zoom box end in showPage or setZoom, which clamp their value,
 * store it and call refresh. refresh paints the current page into a new picture and brings the
 * page label and the paging buttons into line with it.
 */
#include "platform/report/preview.h"

#include "platform/report/output.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace memberpos::report {

ReportPreview::ReportPreview(Document doc, bool english, QWidget* parent)
    : QDialog(parent), doc_(std::move(doc)), english_(english)
{
    auto tr2 = [&](const char* zh, const char* en) {
        return english_ ? QString::fromUtf8(en) : QString::fromUtf8(zh);
    };
    setObjectName(QStringLiteral("reportpreview"));
    setWindowTitle(tr2("報表預視", "Report preview") +
                   (doc_.title.isEmpty() ? QString() : QStringLiteral(" - ") + doc_.title));
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    first_ = new QPushButton(tr2("第一頁", "First"), this);
    prev_ = new QPushButton(tr2("上一頁", "Previous"), this);
    next_ = new QPushButton(tr2("下一頁", "Next"), this);
    last_ = new QPushButton(tr2("最後頁", "Last"), this);
    first_->setObjectName(QStringLiteral("firstbtn"));
    prev_->setObjectName(QStringLiteral("prevbtn"));
    next_->setObjectName(QStringLiteral("nextbtn"));
    last_->setObjectName(QStringLiteral("lastbtn"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("pagelabel"));
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("zoom"));
    for (int z : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Selects 100 %, matching the initial zoom_. This happens before the signal is connected, so
    // it does not set off a refresh while the other widgets are still missing.
    zoomBox_->setCurrentIndex(2);
    print_ = new QPushButton(tr2("列印", "Print"), this);
    print_->setObjectName(QStringLiteral("printbtn"));
    print_->hide();
    auto* close = new QPushButton(tr2("關閉", "Close"), this);
    close->setObjectName(QStringLiteral("closebtn"));
    for (QWidget* w : {static_cast<QWidget*>(first_), static_cast<QWidget*>(prev_),
                       static_cast<QWidget*>(next_), static_cast<QWidget*>(last_),
                       static_cast<QWidget*>(pageLabel_), static_cast<QWidget*>(zoomBox_)})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(print_);
    bar->addWidget(close);
    v->addLayout(bar);
    area_ = new QScrollArea(this);
    area_->setAlignment(Qt::AlignHCenter);
    area_->setBackgroundRole(QPalette::Dark);
    // Made without a parent because setWidget hands the label over to the scroll area, which then
    // owns it.
    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("page"));
    area_->setWidget(picture_);
    v->addWidget(area_, 1);

    connect(first_, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(prev_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last_, &QPushButton::clicked, this, [this] { showPage(doc_.pageCount() - 1); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int) { setZoom(zoomBox_->currentData().toDouble()); });
    connect(print_, &QPushButton::clicked, this, [this] {
        if (printHandler_)
            printHandler_();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 720);
    refresh();
}

void ReportPreview::setPrintHandler(std::function<void()> print)
{
    printHandler_ = std::move(print);
    // Tests the member, since `print` has been moved from. An empty function hides the button
    // again.
    print_->setVisible(bool(printHandler_));
}

// Clamping lets callers pass page_ - 1 or page_ + 1 unchecked: at either end the page stays where
// it is. A document without pages stays at index 0.
void ReportPreview::showPage(int index)
{
    page_ = std::clamp(index, 0, std::max(doc_.pageCount() - 1, 0));
    refresh();
}

// Accepts 0.25 to 4, a wider range than the box offers. The box itself is not updated when a
// caller sets a zoom directly.
void ReportPreview::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, 0.25, 4.0);
    refresh();
}

void ReportPreview::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown:
        showPage(page_ + 1);
        return;
    case Qt::Key_PageUp:
        showPage(page_ - 1);
        return;
    case Qt::Key_Home:
        showPage(0);
        return;
    case Qt::Key_End:
        showPage(doc_.pageCount() - 1);
        return;
    default:
        // Other keys must reach QDialog, which among other things closes the window on Escape.
        QDialog::keyPressEvent(e);
    }
}

// The page is painted anew at the zoomed resolution instead of stretching a picture, so text stays
// sharp: zoom 1.5 paints at 144 dpi. Without pages the sheet is blank, the label reads 0 / 0 and
// the paging buttons are off.
void ReportPreview::refresh()
{
    const int n = doc_.pageCount();
    const QImage img = pageImage(doc_, page_, 96.0 * zoom_);
    picture_->setPixmap(QPixmap::fromImage(img));
    // The scroll area does not resize its widget by default, so the label has to take the
    // picture's size for the scroll bars to fit.
    picture_->resize(img.size());
    pageLabel_->setText(english_ ? QStringLiteral("Page %1 / %2").arg(n ? page_ + 1 : 0).arg(n)
                                 : QStringLiteral("第 %1 / %2 頁").arg(n ? page_ + 1 : 0).arg(n));
    first_->setEnabled(page_ > 0);
    prev_->setEnabled(page_ > 0);
    next_->setEnabled(page_ < n - 1);
    last_->setEnabled(page_ < n - 1);
}

} // namespace memberpos::report
