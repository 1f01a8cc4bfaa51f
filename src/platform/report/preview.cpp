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
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("zoom"));
    for (int z : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    zoomBox_->setCurrentIndex(2);
    print_ = new QPushButton(caption(msg::previewPrint), this);
    print_->setObjectName(QStringLiteral("printbtn"));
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
    area_ = new QScrollArea(this);
    area_->setAlignment(Qt::AlignHCenter);
    area_->setBackgroundRole(QPalette::Dark);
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
    print_->setVisible(bool(printHandler_));
}

void ReportPreview::showPage(int index)
{
    page_ = std::clamp(index, 0, std::max(doc_.pageCount() - 1, 0));
    refresh();
}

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
        QDialog::keyPressEvent(e);
    }
}

void ReportPreview::refresh()
{
    const int n = doc_.pageCount();
    const QImage img = pageImage(doc_, page_, 96.0 * zoom_);
    picture_->setPixmap(QPixmap::fromImage(img));
    picture_->resize(img.size());
    pageLabel_->setText(text::pick(msg::previewPage, english_).arg(n ? page_ + 1 : 0).arg(n));
    first_->setEnabled(page_ > 0);
    prev_->setEnabled(page_ > 0);
    next_->setEnabled(page_ < n - 1);
    last_->setEnabled(page_ < n - 1);
}

} // namespace memberpos::report
