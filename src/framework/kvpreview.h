#pragma once
// The report previewer: the report's pages on screen with page moves, zoom and a text
// search, and from its toolbar printing with a page range, the file exports
// (spreadsheet, word processor, PDF, HTML, JPEG pages, plain text, the program's own
// page file), opening a page file saved earlier, and a mail. Unlike every other screen
// it is no form set: it works on the report cursor of the run that opened it.
//
// Print and every export run the layout over the report's cursor again; a page file
// opened from disk is only shown.
#include "framework/control_fwd.h"
#include "framework/exportoptions.h"
#include "framework/reportrun.h"
#include "platform/report/preview.h"
#include "platform/report/renderer.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QToolBar;

namespace memberpos::framework {

class Kvpreview : public QDialog {
    Q_OBJECT
public:
    // `call` is the report's cursor and values (the selected report when the run opened
    // the previewer); the layout is rendered at once.
    Kvpreview(const QString& layoutName, ReportCall* call, QWidget* parent = nullptr);

    QString preportname() const { return preportname_; }
    ReportCall* pworkalias() const { return call_; }
    bool hasDocument() const { return shown_.has_value(); }
    const report::Document& document() const { return *shown_; }
    bool showsOpenedFile() const { return opened_; }

    int currentPage() const { return page_; } // 0-based
    int pageCount() const { return shown_ ? shown_->pageCount() : 0; }
    double zoom() const { return zoom_; }
    void showPage(int index);
    void setZoom(double zoom);

    QToolBar* toolbar() const { return toolbar_; }
    QToolButton* button(const QString& name) const; // cmdPrint, Command5, ...
    QLineEdit* findField() const { return find_; }
    QLabel* pageLabel() const { return pageLabel_; }
    QComboBox* zoomBox() const { return zoomBox_; }

    // The toolbar's actions.
    void cmdPrint();
    void exportAs(const QString& code); // "XLS", "DOC", "PDF", "HTML", "TXT", "XFF"
    void exportJpeg();
    void cmdOpen();
    void mail();
    bool findNext(const QString& text);

    // Tests: the file the open button asks for, and a look at the window once it runs.
    using FileChooser = std::function<QString(QWidget* parent)>;
    static FileChooser setFileChooser(FileChooser chooser);
    using Observer = std::function<void(Kvpreview& preview)>;
    static void setObserver(Observer observer);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildToolbar();
    void refresh();
    std::optional<report::Document> renderAgain();
    QString hintFor(const QString& code) const;

    QString preportname_;
    ReportCall* call_;
    std::optional<report::Document> shown_;
    bool opened_ = false;
    int page_ = 0;
    double zoom_ = 1.0;
    QString highlight_;
    QToolBar* toolbar_ = nullptr;
    report::PageArea* area_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QLineEdit* find_ = nullptr;
};

// Opens the previewer modally over the selected report (xReport2's mode 3).
void kvpreview(const QString& layoutName, QWidget* parent = nullptr);

// Registers "kvpreview" with the form registry, so that the report run's mode 3 opens
// it (the start-up calls it once).
void registerKvpreview();

} // namespace memberpos::framework
