/*
 * Shows a laid-out document in a window, one page image at a time. Buttons, paging keys and the
 * zoom list end in showPage or setZoom, which bring the request into range, store it and call
 * refresh. refresh redraws the image, the page label and the buttons from the stored page and zoom
 * alone. The key mapping, the zoom list and the scroll area stand apart from the window, so
 * another preview can use them.
 */
#include "platform/report/preview.h"

#include "platform/report/messages.h"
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
    auto caption = [this](const text::Message& m) { return text::pick(m, english_); };
    setObjectName(QStringLiteral("reportpreview"));
    // A document without a title gets the bare caption, with no dash left hanging.
    setWindowTitle(caption(msg::previewTitle) +
                   (doc_.title.isEmpty() ? QString() : QStringLiteral(" - ") + doc_.title));
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    first_ = new QPushButton(caption(msg::previewFirst), this);
    prev_ = new QPushButton(caption(msg::previewPrevious), this);
    next_ = new QPushButton(caption(msg::previewNext), this);
    last_ = new QPushButton(caption(msg::previewLast), this);
    first_->setObjectName(QStringLiteral("firstbtn"));
    prev_->setObjectName(QStringLiteral("prevbtn"));
    next_->setObjectName(QStringLiteral("nextbtn"));
    last_->setObjectName(QStringLiteral("lastbtn"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("pagelabel"));
    zoomBox_ = zoomList(this);
    zoomBox_->setObjectName(QStringLiteral("zoom"));
    print_ = new QPushButton(caption(msg::previewPrint), this);
    print_->setObjectName(QStringLiteral("printbtn"));
    // Stays hidden until setPrintHandler gives it something to call.
    print_->hide();
    auto* close = new QPushButton(caption(msg::previewClose), this);
    close->setObjectName(QStringLiteral("closebtn"));
    for (QWidget* w : {static_cast<QWidget*>(first_), static_cast<QWidget*>(prev_),
                       static_cast<QWidget*>(next_), static_cast<QWidget*>(last_),
                       static_cast<QWidget*>(pageLabel_), static_cast<QWidget*>(zoomBox_)})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(print_);
    bar->addWidget(close);
    v->addLayout(bar);
    area_ = new PageArea(Qt::AlignHCenter, this);
    v->addWidget(area_, 1);

    connect(first_, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(prev_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last_, &QPushButton::clicked, this, [this] { showPage(doc_.pageCount() - 1); });
    // Connected after zoomList has chosen its item, so building the window does not call setZoom.
    // The signal is one-way: a setZoom call from code leaves the list's choice as it was.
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
    // An empty function hides the button again.
    printHandler_ = std::move(print);
    print_->setVisible(bool(printHandler_));
}

void ReportPreview::showPage(int index)
{
    // Callers pass page_ - 1 or page_ + 1 unchecked: on the last of 5 pages, Next asks for 5 and
    // gets 4. An empty document stays at 0, as the inner max keeps the upper bound from falling to
    // -1.
    page_ = std::clamp(index, 0, std::max(doc_.pageCount() - 1, 0));
    refresh();
}

void ReportPreview::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, 0.25, 4.0);
    refresh();
}

QComboBox* zoomList(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    for (int z : {50, 75, 100, 125, 150, 200})
        box->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Index 2 is the 100% item and matches the window's starting zoom_ of 1.0; a new entry before
    // it must move this index.
    box->setCurrentIndex(2);
    return box;
}

PageArea::PageArea(Qt::Alignment alignment, QWidget* parent)
    : QScrollArea(parent), picture_(new QLabel)
{
    setAlignment(alignment);
    setBackgroundRole(QPalette::Dark);
    picture_->setObjectName(QStringLiteral("page"));
    // The scroll area takes ownership of the label here, which is why it was made without a
    // parent.
    setWidget(picture_);
}

// The answer is not held to the document: it can be -1 or pageCount, so the caller must clamp it.
std::optional<int> pageKeyTarget(const QKeyEvent& e, int page, int pageCount,
                                 bool homeEndWithControl)
{
    const bool homeEnd = !homeEndWithControl || (e.modifiers() & Qt::ControlModifier);
    switch (e.key()) {
    case Qt::Key_PageDown:
        return page + 1;
    case Qt::Key_PageUp:
        return page - 1;
    case Qt::Key_Home:
        return homeEnd ? std::optional<int>(0) : std::nullopt;
    case Qt::Key_End:
        return homeEnd ? std::optional<int>(pageCount - 1) : std::nullopt;
    default:
        return std::nullopt;
    }
}

void ReportPreview::keyPressEvent(QKeyEvent* e)
{
    if (const auto to = pageKeyTarget(*e, page_, doc_.pageCount(), false)) {
        showPage(*to);
        return;
    }
    // Other keys keep their usual dialog meaning, such as Escape closing the window.
    QDialog::keyPressEvent(e);
}

void ReportPreview::refresh()
{
    const int n = doc_.pageCount();
    // The zoom scales the resolution, not a finished picture: 150% renders at 144 dpi, so text
    // stays sharp.
    const QImage img = pageImage(doc_, page_, 96.0 * zoom_);
    area_->picture()->setPixmap(QPixmap::fromImage(img));
    // The scroll area does not resize its widget by itself, so without this the scroll bars would
    // keep the old page's size.
    area_->picture()->resize(img.size());
    pageLabel_->setText(text::pick(msg::previewPage, english_).arg(n ? page_ + 1 : 0).arg(n));
    first_->setEnabled(page_ > 0);
    prev_->setEnabled(page_ > 0);
    // With no pages, n - 1 is -1 and all four buttons are off.
    next_->setEnabled(page_ < n - 1);
    last_->setEnabled(page_ < n - 1);
}

} // namespace memberpos::report
