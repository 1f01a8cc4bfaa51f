#pragma once
// The options dialog before each file export of the report previewer: the file name
// (proposed from the caller's name with the format code as extension), all pages or a
// page range, the format shown but fixed, and a hint about the format's limits.
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace memberpos::framework {

// What the caller and the dialog exchange.
struct Cusoptions {
    QString cTarget;     // "XLS", "HTML", "PDF", "DOC", "XFF", "XML", "TXT", "TIF", "JPG"
    QString cPagescope;  // '' all pages, else the range field's text as typed
    QString coutputfile; // '' after a cancel
};

class Frmoptions : public QDialog {
    Q_OBJECT
public:
    Frmoptions(Cusoptions& options, const QString& hint, QWidget* parent = nullptr);

    Cusoptions& oOptions() { return options_; }
    QComboBox* formatList() const { return format_; }
    QLineEdit* fileField() const { return file_; }
    QRadioButton* allOption() const { return all_; }
    QRadioButton* pagesOption() const { return pages_; }
    QLineEdit* rangeField() const { return range_; }
    QLabel* hintLabel() const { return hint_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    void accept() override; // 產生檔案
    void reject() override; // 取消, Esc

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Cusoptions& options_;
    QComboBox* format_;
    QLineEdit* file_;
    QRadioButton* all_;
    QRadioButton* pages_;
    QLineEdit* range_;
    QLabel* hint_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Shows the dialog modally; the caller reads `options` afterwards.
void frmoptions(Cusoptions& options, const QString& hint, QWidget* parent = nullptr);

} // namespace memberpos::framework
