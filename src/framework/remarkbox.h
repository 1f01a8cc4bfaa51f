#pragma once
// The multi-line remark box: a remark or memo field of members, staff, goods, point
// changes, bookings and the remark dialogs. It takes typing only while its form adds or
// edits (and is read-only whenever it holds the focus in another state), offers the edit
// menu on a right click, routes the function keys, and on a double click appends a
// phrase of its group (`pphrasefilter`, default "備註片語") or of the common groups.
#include "framework/inputfields.h"

#include <QPlainTextEdit>

namespace memberpos::framework {

class Textget : public QPlainTextEdit {
    Q_OBJECT
    MEMBERPOS_PHRASE_PROPERTIES
    Q_PROPERTY(QString pphrasefilter MEMBER pphrasefilter)

public:
    explicit Textget(QWidget* parent = nullptr);
    MEMBERPOS_PHRASE_ACCESSORS(phrase_)

    QString pphrasefilter = QStringLiteral("備註片語");

    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }
    bool enterable() const { return inputAllowed(this); }
    void refreshState();
    // The phrase pick of a double click; nothing when the box cannot be entered.
    void pick();

signals:
    void picked(const QString& answer);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    PhraseProps phrase_;
    FormStateLink* link_;
};

} // namespace memberpos::framework
