#pragma once
// The screen of a raw twin whose partner is a form. A counter screen shows what it found:
// the typed entry in its box, the found fields in theirs, a new line in the grid. A twin
// that only ran the statements would leave out the text layout of those boxes, which the
// cashier waits for as much as for the reads. So such a twin writes what it read into
// plain Qt widgets of the form's font, as a screen written straight on Qt would: a line
// edit a box, set only when its text changes (as the forms do), and a table view over a
// standard item model for the lines. Shown or not, as the form is.
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace memberpos::bench {

// What a keyboard or a scanner sends a box: the text, then Enter, through Qt's own event
// dispatch, so the box's form answers as it answers a cashier.
inline void typeAndEnter(QLineEdit* box, const std::string& text)
{
    box->setText(QString::fromStdString(text));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
}

class PlainScreen {
public:
    // `boxes` line edits, `captions` labels and, with `columns` above 0, a lines table of
    // that many columns, in the font of `like` (the form the twin stands beside), shown
    // when it is.
    PlainScreen(const QWidget& like, int boxes, int columns = 0, int captions = 0)
        : window_(std::make_unique<QWidget>())
    {
        window_->setFont(like.font());
        auto* layout = new QVBoxLayout(window_.get());
        input_ = new QLineEdit(window_.get());
        layout->addWidget(input_);
        for (int i = 0; i < boxes; ++i) {
            boxes_.push_back(new QLineEdit(window_.get()));
            layout->addWidget(boxes_.back());
        }
        for (int i = 0; i < captions; ++i) {
            captions_.push_back(new QLabel(window_.get()));
            layout->addWidget(captions_.back());
        }
        if (columns > 0) {
            model_ = new QStandardItemModel(0, columns, window_.get());
            grid_ = new QTableView(window_.get());
            grid_->setModel(model_);
            layout->addWidget(grid_);
        }
        window_->resize(like.size());
        if (like.isVisible())
            window_->show();
    }

    // The entry box: what the keyboard or the scanner typed goes in here.
    QLineEdit* input() const { return input_; }

    // A touch button of the screen, for a twin whose form is driven by a touch.
    QPushButton* button()
    {
        if (!button_) {
            button_ = new QPushButton(QStringLiteral("item"), window_.get());
            window_->layout()->addWidget(button_);
            if (window_->isVisible())
                button_->show();
        }
        return button_;
    }

    // Box `i` shows `text`.
    void show(int i, const QString& text)
    {
        QLineEdit* box = boxes_[std::size_t(i)];
        if (box->text() != text)
            box->setText(text);
    }

    // Label `i` shows `text`.
    void caption(int i, const QString& text)
    {
        QLabel* label = captions_[std::size_t(i)];
        if (label->text() != text)
            label->setText(text);
    }

    // A line appended to the grid and made its current row, marked in the row header as
    // the forms' grids mark it.
    void appendLine(const QStringList& fields)
    {
        QList<QStandardItem*> row;
        for (int c = 0; c < model_->columnCount(); ++c)
            row.append(new QStandardItem(c < fields.size() ? fields[c] : QString()));
        model_->appendRow(row);
        const int last = model_->rowCount() - 1;
        if (marked_ >= 0 && marked_ < last)
            model_->setHeaderData(marked_, Qt::Vertical, QString());
        model_->setHeaderData(last, Qt::Vertical, QStringLiteral("\u25B6"));
        marked_ = last;
        grid_->setCurrentIndex(model_->index(last, 0));
    }

    int lineCount() const { return model_->rowCount(); }
    QString lineField(int row, int column) const
    {
        return model_->index(row, column).data().toString();
    }
    // The last line taken away again (a reset between rounds, not timed).
    void removeLastLine()
    {
        model_->removeRow(model_->rowCount() - 1);
        marked_ = -1;
    }

private:
    std::unique_ptr<QWidget> window_;
    QLineEdit* input_ = nullptr;
    QPushButton* button_ = nullptr;
    std::vector<QLineEdit*> boxes_;
    std::vector<QLabel*> captions_;
    QStandardItemModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    int marked_ = -1;
};

} // namespace memberpos::bench
