#pragma once
// The report writer's preview window: the laid-out pages on screen, page by page, with
// zoom and an optional print button.
#include "platform/report/renderer.h"

#include <QDialog>
#include <QScrollArea>
#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;
class QComboBox;
class QPushButton;

namespace memberpos::report {

// The page a paging key of a preview asks for (Page Down/Up a page on, Home/End the first
// and last page, with Ctrl only when `homeEndWithControl`); nullopt for any other key.
std::optional<int> pageKeyTarget(const QKeyEvent& e, int page, int pageCount,
                                 bool homeEndWithControl);

// The zoom list of a preview: 50% to 200%, each item's data the factor, 100% chosen.
QComboBox* zoomList(QWidget* parent);

// The page on screen: one picture ("page") in a dark scroll area, placed as `alignment`.
class PageArea : public QScrollArea {
public:
    PageArea(Qt::Alignment alignment, QWidget* parent);
    QLabel* picture() const { return picture_; }

private:
    QLabel* picture_;
};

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
    PageArea* area_;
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
