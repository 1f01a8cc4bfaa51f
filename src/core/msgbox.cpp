/*
 * Shows messages to the user and returns the code of the button chosen. msgbox() takes the kind
 * from the first character, holds plain notices back while a HeldMessages lives, and otherwise
 * hands the stripped text to the installed MessageHandler and checks the answer against
 * possibleAnswers(). The handler sits in one slot shared by the whole process and is created on
 * first use, while the chain of holds is kept per thread. The Qt handler falls back to standard
 * error when no QApplication exists; the scripted one answers from a queue and records what it was
 * asked.
 */
#include "core/msgbox.h"

#include "core/messages.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTextStream>
#include <QWidget>

namespace memberpos::core {

MessageKind messageKind(const QString& text)
{
    // at(0) below needs at least one character.
    if (text.isEmpty())
        return MessageKind::None;
    switch (text.at(0).toUpper().unicode()) {
    case 'S':
        return MessageKind::Info;
    case 'W':
        return MessageKind::Stop;
    case 'X':
        return MessageKind::StopOkCancel;
    case 'Y':
        return MessageKind::YesNo;
    case 'Z':
        return MessageKind::YesNoCancel;
    case 'R':
        return MessageKind::RetryCancel;
    case 'I':
        return MessageKind::AbortRetryIgnore;
    case 'D':
        return MessageKind::WaitStay;
    case 'C':
        return MessageKind::WaitNoWait;
    default:
        return MessageKind::None;
    }
}

// The order matters: the first entry serves as the default button and as msgbox()'s replacement
// for an answer the kind does not have. No kind gives an empty list, so front() is valid for all
// of them.
std::vector<int> possibleAnswers(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Info:
    case MessageKind::Stop:
        return {kAnswerOk};
    case MessageKind::StopOkCancel:
        return {kAnswerOk, kAnswerCancel};
    case MessageKind::YesNo:
        return {kAnswerYes, kAnswerNo};
    case MessageKind::YesNoCancel:
        return {kAnswerYes, kAnswerNo, kAnswerCancel};
    case MessageKind::RetryCancel:
        return {kAnswerRetry, kAnswerCancel};
    case MessageKind::AbortRetryIgnore:
        return {kAnswerAbort, kAnswerRetry, kAnswerIgnore};
    default:
        return {kAnswerNone};
    }
}

QString messageTitle(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Info:
    case MessageKind::RetryCancel:
    case MessageKind::AbortRetryIgnore:
        return text(msg::titleInfo);
    case MessageKind::Stop:
    case MessageKind::StopOkCancel:
        return text(msg::titleStop);
    case MessageKind::YesNo:
    case MessageKind::YesNoCancel:
        return text(msg::titleChoice);
    default:
        return {};
    }
}

namespace {

// A small frameless window at row 12, column 30 of the main window.
class WaitWindow : public QObject {
public:
    // With `waits` set this blocks in a nested event loop until eventFilter() sees a key or click.
    // Otherwise it returns at once, and the next key or click hides the window.
    void show(const QString& message, bool waits)
    {
        if (!label_) {
            label_ = new QLabel;
            label_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
            label_->setFrameStyle(QFrame::Box | QFrame::Plain);
            label_->setMargin(8);
            // The keyboard focus stays in the window the user is working in.
            label_->setAttribute(Qt::WA_ShowWithoutActivating);
        }
        label_->setText(message);
        label_->adjustSize();
        place();
        label_->show();
        label_->raise();
        vanishOnInput_ = !waits;
        // Qt does not install the same filter twice, so a second show() without a clear() between
        // them is harmless.
        qApp->installEventFilter(this);
        if (waits) {
            QEventLoop loop;
            loop_ = &loop;
            loop.exec();
            // `loop` is a local, so the pointer must be reset before it goes out of scope;
            // eventFilter() takes a non-null loop_ as a wait in progress.
            loop_ = nullptr;
        }
    }

    void clear()
    {
        if (label_)
            label_->hide();
        vanishOnInput_ = false;
        qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            if (loop_) {
                loop_->quit();
                return true; // the key only ends the wait
            }
            // Unlike the blocking case, the event is passed on after the window is hidden, so the
            // key or click still does its normal work.
            if (vanishOnInput_)
                clear();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        QWidget* main = QApplication::activeWindow();
        // With no active window, the first visible top-level window other than the label serves as
        // the anchor.
        if (!main || main == label_) {
            const auto tops = QApplication::topLevelWidgets();
            for (QWidget* w : tops)
                if (w != label_ && w->isVisible()) {
                    main = w;
                    break;
                }
        }
        const QFontMetrics fm(label_->font());
        // Row and column are measured in character cells of the label's font: with cells 8 wide
        // and 16 high the offset is 240, 192. Without an anchor window it counts as a screen
        // position.
        const QPoint cell(30 * fm.averageCharWidth(), 12 * fm.height());
        label_->move(main ? main->mapToGlobal(cell) : cell);
    }

    // Turns null by itself if the label is deleted elsewhere, and show() then builds a new one.
    QPointer<QLabel> label_;
    QEventLoop* loop_ = nullptr;
    bool vanishOnInput_ = false;
};

class QtMessageHandler : public MessageHandler {
public:
    int showBox(MessageKind kind, const QString& title, const QString& message) override
    {
        return show(kind, title, message, possibleAnswers(kind).front());
    }

    int showBoxDefaultNo(const QString& title, const QString& message) override
    {
        return show(MessageKind::YesNo, title, message, kAnswerNo);
    }

    void showWait(const QString& message, bool waits) override
    {
        // Widgets need a QApplication. Without one the text is printed and `waits` is ignored, as
        // no key or click could end the wait.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QTextStream(stderr) << message << Qt::endl;
            return;
        }
        wait_.show(message, waits);
    }

    void clearWait() override { wait_.clear(); }

private:
    static int show(MessageKind kind, const QString& title, const QString& message,
                    int defaultAnswer)
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return consoleBox(title, message, defaultAnswer);
        QMessageBox box(iconOf(kind), title, message, QMessageBox::NoButton,
                        QApplication::activeWindow());
        // Pairs each button with its answer code, so that the button clicked can be turned back
        // into a code after exec().
        std::vector<std::pair<QAbstractButton*, int>> buttons;
        const auto answers = possibleAnswers(kind);
        for (int code : answers) {
            QPushButton* b = box.addButton(buttonText(code), roleOf(code));
            buttons.emplace_back(b, code);
        }
        for (const auto& [b, code] : buttons)
            if (code == defaultAnswer)
                box.setDefaultButton(static_cast<QPushButton*>(b));
        keepTitleWhole(box, title);
        // Escape answers Cancel where the box has one, else the only button.
        for (const auto& [b, code] : buttons)
            if (code == kAnswerCancel || answers.size() == 1)
                box.setEscapeButton(b);
        box.exec();
        for (const auto& [b, code] : buttons)
            if (box.clickedButton() == b)
                return code;
        // Reached only when the box ended without one of its own buttons being clicked.
        return answers.size() == 1 ? answers.front() : kAnswerCancel;
    }

    static int consoleBox(const QString& title, const QString& message, int defaultAnswer)
    {
        QTextStream(stderr) << title << ": " << message << Qt::endl;
        return defaultAnswer;
    }
    // A window manager shortens a title that does not fit beside the title bar's icon and
    // buttons ("訊… 窗"); a short text alone would make the box that narrow.
    static void keepTitleWhole(QMessageBox& box, const QString& title)
    {
        // An empty, invisible row as wide as the title is added under the box's grid, which forces
        // the minimum width: a title of 80 pixels gives 80 + 120 = 200. If the layout is not a
        // grid, the box is left as it is.
        auto* grid = qobject_cast<QGridLayout*>(box.layout());
        if (!grid)
            return;
        QFont bold = box.font();
        bold.setBold(true);
        constexpr int titleBarRoom = 4 * 24 + 24; // icon, three buttons, margins
        const int width = QFontMetrics(bold).horizontalAdvance(title) + titleBarRoom;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    static QMessageBox::Icon iconOf(MessageKind kind)
    {
        switch (kind) {
        case MessageKind::Info:
            return QMessageBox::Information;
        case MessageKind::Stop:
        case MessageKind::StopOkCancel:
            return QMessageBox::Critical;
        default:
            return QMessageBox::Question;
        }
    }
    static QString buttonText(int code)
    {
        switch (code) {
        case kAnswerOk:
            return text(msg::buttonOk);
        case kAnswerCancel:
            return text(msg::buttonCancel);
        case kAnswerAbort:
            return text(msg::buttonAbort);
        case kAnswerRetry:
            return text(msg::buttonRetry);
        case kAnswerIgnore:
            return text(msg::buttonIgnore);
        case kAnswerYes:
            return text(msg::buttonYes);
        default:
            return text(msg::buttonNo);
        }
    }
    // The roles also settle Escape for kinds without Cancel: QMessageBox then looks for a single
    // button with a reject or No role, which is Abort in one kind and No in the other.
    static QMessageBox::ButtonRole roleOf(int code)
    {
        switch (code) {
        case kAnswerOk:
            return QMessageBox::AcceptRole;
        case kAnswerCancel:
        case kAnswerAbort:
            return QMessageBox::RejectRole;
        case kAnswerYes:
            return QMessageBox::YesRole;
        case kAnswerNo:
            return QMessageBox::NoRole;
        default:
            return QMessageBox::ActionRole;
        }
    }

    WaitWindow wait_;
};

// A null slot means that no handler is in force yet; messageHandler() fills it on demand.
std::unique_ptr<MessageHandler>& installed()
{
    static std::unique_ptr<MessageHandler> handler;
    return handler;
}

} // namespace

std::unique_ptr<MessageHandler> makeQtMessageHandler()
{
    return std::make_unique<QtMessageHandler>();
}

// Ownership of the old handler passes to the caller, so ignoring the result destroys it. A null
// `handler` just empties the slot, and the next message creates the Qt handler again.
std::unique_ptr<MessageHandler> setMessageHandler(std::unique_ptr<MessageHandler> handler)
{
    std::unique_ptr<MessageHandler> previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

// The reference is good only while this handler stays alive, so it should not be kept across a
// setMessageHandler() call.
MessageHandler& messageHandler()
{
    if (!installed())
        installed() = makeQtMessageHandler();
    return *installed();
}

QString shownText(const QString& text)
{
    return text.mid(1).trimmed();
}

// Only the Yes/No kind takes the special path; it asks a question, so a hold does not concern it.
// Every answer other than Yes, a Cancel code included, is returned as No.
int msgboxDefaultNo(const QString& message, const QString& title)
{
    if (messageKind(message) != MessageKind::YesNo)
        return msgbox(message, title);
    const QString shown = shownText(message);
    const int answer = messageHandler().showBoxDefaultNo(
        title.isEmpty() ? messageTitle(MessageKind::YesNo) : title, shown);
    return answer == kAnswerYes ? kAnswerYes : kAnswerNo;
}

namespace {
// The innermost hold of this thread; outer_ links it to the ones around it.
thread_local HeldMessages* currentHold = nullptr;
} // namespace

// Holds form a stack through outer_, so they must end in the reverse order of their creation, as
// local objects do.
HeldMessages::HeldMessages() : outer_(currentHold)
{
    currentHold = this;
}

HeldMessages::~HeldMessages()
{
    // This must come before the loop: with this hold still in force, msgbox() would add each
    // message to held_ again, while it is being walked, instead of showing it.
    currentHold = outer_;
    for (const Held& h : held_) {
        try {
            msgbox(h.text, h.title);
        } catch (...) {
            // A message that cannot be shown must not end the program from a destructor.
        }
    }
}

bool HeldMessages::active()
{
    return currentHold != nullptr;
}

int msgbox(const QString& message, const QString& title)
{
    const MessageKind kind = messageKind(message);
    const QString shown = shownText(message);
    // Only kinds whose sole answer is OK can be answered before the user has seen them.
    if (currentHold && (kind == MessageKind::Info || kind == MessageKind::Stop)) {
        HeldMessages* outermost = currentHold;
        // Messages gather in the outermost hold. With B nested in A, a notice raised under B lands
        // in A's list, so B's end shows nothing and A's end shows it.
        while (outermost->outer_)
            outermost = outermost->outer_;
        // The text is stored with its kind character, because the destructor sends it through
        // msgbox() again.
        outermost->held_.push_back({message, title});
        return kAnswerOk;
    }
    switch (kind) {
    case MessageKind::None:
        return kAnswerNone;
    case MessageKind::WaitStay:
    case MessageKind::WaitNoWait:
        messageHandler().showWait(shown, kind == MessageKind::WaitStay);
        return kAnswerNone;
    default:
        break;
    }
    const int answer =
        messageHandler().showBox(kind, title.isEmpty() ? messageTitle(kind) : title, shown);
    const auto allowed = possibleAnswers(kind);
    // A handler can only answer with a button the box has.
    for (int code : allowed)
        if (code == answer)
            return answer;
    // For example, 5 (Ignore) given to an information box comes back as 1 (OK).
    return allowed.front();
}

void clearWaitWindows()
{
    messageHandler().clearWait();
}

void bellbox(const QString& waveFile)
{
    if (QFileInfo(waveFile).isFile()) {
        // A player that is not found or does not start leads to the next one, and after the last
        // to the bell. Without a QApplication there is no bell either.
        for (const char* player : {"paplay", "aplay"}) {
            const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(player));
            if (!exe.isEmpty() && QProcess::startDetached(exe, {waveFile}))
                return;
        }
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

int ScriptedMessages::showBox(MessageKind kind, const QString& title, const QString& message)
{
    return answerBox(kind, title, message, possibleAnswers(kind).front());
}

int ScriptedMessages::showBoxDefaultNo(const QString& title, const QString& message)
{
    return answerBox(MessageKind::YesNo, title, message, kAnswerNo);
}

// Takes the oldest queued answer, or the default when the queue is empty, and records the call.
// The code is neither checked nor changed here, so the record may differ from what msgbox()
// returns for an answer the kind lacks.
int ScriptedMessages::answerBox(MessageKind kind, const QString& title, const QString& message,
                                int defaultAnswer)
{
    int code = defaultAnswer;
    if (!answers_.empty()) {
        code = answers_.front();
        answers_.pop_front();
    }
    shown_.push_back({kind, title, message, code, defaultAnswer});
    return code;
}

// Never blocks and uses up no queued answer, even for the kind that waits for a key.
void ScriptedMessages::showWait(const QString& message, bool waits)
{
    shown_.push_back({waits ? MessageKind::WaitStay : MessageKind::WaitNoWait,
                      {},
                      message,
                      kAnswerNone,
                      kAnswerNone});
}

ScopedScriptedMessages::ScopedScriptedMessages()
{
    auto m = std::make_unique<ScriptedMessages>();
    // The raw pointer is taken before ownership moves to the handler slot; it is valid only while
    // the scripted handler exists.
    messages_ = m.get();
    previous_ = setMessageHandler(std::move(m));
}

// Putting the previous handler back returns the scripted one, which is destroyed at once because
// nobody keeps it. Nested scopes must therefore end in reverse order.
ScopedScriptedMessages::~ScopedScriptedMessages()
{
    setMessageHandler(std::move(previous_));
}

} // namespace memberpos::core
