/*
 * Keeps a remark box's editability in step with its form and appends picked phrases to its text.
 * The form link calls refreshState(), and both focus and pick() attach the link first. A double
 * click leads to pick(), which checks the state itself because it is public.
 */
#include "framework/remarkbox.h"

#include "core/messages.h"
#include "framework/stdforms.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

namespace memberpos::framework {

Textget::Textget(QWidget* parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next field; Enter starts a new line of the remark.
    setTabChangesFocus(true);
    link_ = new FormStateLink(this, [this] { refreshState(); });
}

void Textget::refreshState()
{
    applyEntryState(this, enterable());
}

void Textget::focusInEvent(QFocusEvent* e)
{
    // Focus given by other means than a click or Tab still leaves the text unchangeable.
    link_->attach();
    QPlainTextEdit::focusInEvent(e);
}

void Textget::keyPressEvent(QKeyEvent* e)
{
    if (routeFunctionKey(this, e))
        return;
    QPlainTextEdit::keyPressEvent(e);
}

void Textget::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!takeDoubleClick(e, phrase_.penablephrase, enterable(), [this] { pick(); }))
        QPlainTextEdit::mouseDoubleClickEvent(e);
}

void Textget::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    popupEditMenu(this, e->globalPos());
}

void Textget::pick()
{
    link_->attach();
    if (!enterable() || !phrase_.penablephrase)
        return;
    PhraseRequest r;
    r.current = trimBlanks(text());
    r.ownGroup = trimBlanks(pphrasefilter);
    r.commonGroup = core::englishUi() ? kCommonPhraseGroupEnglish : kCommonPhraseGroup;
    r.prefixGroups = true;
    r.englishFailure = true;
    r.props = phrase_;
    // The box may be destroyed while the phrase dialog is open; the guarded pointer then turns
    // null, and no member may be touched.
    QPointer<Textget> self(this);
    const std::optional<QString> answer = pickPhrase(this, r);
    if (!self)
        return;
    if (answer) {
        // The phrase is joined without a separator. Replacing the text puts the cursor at the
        // start, hence the move to the end.
        setPlainText(trimBlanks(text()) + *answer);
        moveCursor(QTextCursor::End);
    }
    returnToField(this);
    // Emitted without a choice too, carrying kPhraseNoShow.
    emit picked(answer.value_or(kPhraseNoShow));
}

} // namespace memberpos::framework
