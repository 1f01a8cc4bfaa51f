#pragma once
// The page-range question before a report is printed: all pages, a typed range, or no
// printing. The panel answers "ALL", the range as typed ("1-100"), "NOPRT" (cancel), or
// '' when its window was closed without either button.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

namespace memberpos::framework {

// The host window with its panel `oGetPage` (240 x 180): options "全部" and "頁數",
// the range field Text1, 確定列印 and 取消列印.
class Getppage : public Stdforms {
    Q_OBJECT
public:
    // `previewer`: the previewer's caption in English mode instead of the toolbar's.
    explicit Getppage(bool previewer = false, QWidget* parent = nullptr);

    // The answer (the caller's lcPagescope); '' until a button answers.
    QString lcPagescope() const { return pkeyvalue; }

    QRadioButton* allOption() const { return all_; }
    QRadioButton* pagesOption() const { return pages_; }
    QLineEdit* rangeField() const { return text1_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QRadioButton* all_;
    QRadioButton* pages_;
    QLineEdit* text1_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Shows the window modally and returns the answer.
QString getppage(QWidget* parent = nullptr, bool previewer = false);

// Registers "getppage" with the form registry: openForm("getppage") answers like
// getppage(); the argument "previewer" picks the previewer's caption.
void registerGetppage();

// What a caller prints for an answer.
struct PageScope {
    bool print = true;
    int from = 0; // 0 and 0: every page
    int to = 0;
};
// The report toolbar: "NOPRT" and '' (the window closed by its title bar) print nothing;
// an answer with '-' gives the numbers before and after it; anything else ("ALL") every
// page.
PageScope toolbarPageScope(const QString& answer);
// The previewer: "NOPRT" and '' nothing; no '-' every page; a-b from a (0 becomes 1) to
// b (0 becomes the from page), swapped when reversed.
PageScope previewerPageScope(const QString& answer);

// The page-range question of both print paths (the report toolbar's right click and the
// previewer's print button): the window opened by name, its answer read by the caller's
// rule. Nothing is printed when no page-range window is installed.
PageScope askPrintPages(QWidget* parent, bool previewer);

} // namespace memberpos::framework
