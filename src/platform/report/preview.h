#pragma once
// The report writer's preview window: the laid-out pages on screen, page by page, with
// zoom and an optional print button.
#include "platform/report/renderer.h"

#include <QDialog>
#include <functional>

class QLabel;
class QComboBox;
class QPushButton;
class QScrollArea;

namespace memberpos::report {

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // `english` picks the captions. The document is copied.
    ReportPreview(Document doc, bool english, QWidget* parent = nullptr);

    // Shows a print button that calls `print` (the whole document).
    void setPrintHandler(std::function<void()> print);

    int currentPage() const { return page_; } // 0-based
    void showPage(int index);
    void setZoom(double zoom); // 1.0 = the paper's real size on a 96 dpi screen
    const Document& document() const { return doc_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refresh();
    Document doc_;
    bool english_;
    int page_ = 0;
    double zoom_ = 1.0;
    QScrollArea* area_;
    QLabel* picture_;
    QLabel* pageLabel_;
    QComboBox* zoomBox_;
    QPushButton* first_;
    QPushButton* prev_;
    QPushButton* next_;
    QPushButton* last_;
    QPushButton* print_;
    std::function<void()> printHandler_;
};

} // namespace memberpos::report
