#pragma once
// Every message to the user goes through msgbox(). The first character of the text
// picks the kind (compared upper-cased); the rest, trimmed, is what the user sees:
//
//   S information, OK                      -> 1
//   W stop, OK                             -> 1
//   X stop, OK / Cancel                    -> 1, 2
//   Y question, Yes / No                   -> 6, 7
//   Z question, Yes / No / Cancel          -> 6, 7, 2
//   R question, Retry / Cancel             -> 4, 2
//   I question, Abort / Retry / Ignore     -> 3, 4, 5
//   D wait window that stays until a key or click            -> 0
//   C wait window that returns at once                       -> 0
//   any other first character: nothing is shown              -> 0
//
// Boxes are titled "訊息視窗" / "警示視窗" / "選擇視窗", or "Message window" when
// english_ui is '!'. The box is shown by the current MessageHandler: the Qt one in
// the program, ScriptedMessages in tests.
#include <QString>
#include <deque>
#include <memory>
#include <vector>

namespace memberpos::core {

// Answer codes (the button pressed).
inline constexpr int kAnswerNone = 0;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerAbort = 3;
inline constexpr int kAnswerRetry = 4;
inline constexpr int kAnswerIgnore = 5;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

enum class MessageKind {
    Info,             // S
    Stop,             // W
    StopOkCancel,     // X
    YesNo,            // Y
    YesNoCancel,      // Z
    RetryCancel,      // R
    AbortRetryIgnore, // I
    WaitStay,         // D
    WaitNoWait,       // C
    None,             // no kind code: nothing shown
};

// The kind of a message text by its first character.
MessageKind messageKind(const QString& text);
// What a box shows of a message text: the text after its kind character, trimmed.
QString shownText(const QString& text);
// The answers a kind can give, its default first.
std::vector<int> possibleAnswers(MessageKind kind);
// The title of a box of that kind in the current language (empty for the wait windows).
QString messageTitle(MessageKind kind);

class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    // A modal box of one of the kinds S..I; returns the answer code.
    virtual int showBox(MessageKind kind, const QString& title, const QString& text) = 0;
    // A Yes/No question (kind Y) whose default button, the one Enter presses, is No.
    virtual int showBoxDefaultNo(const QString& title, const QString& text) = 0;
    // A wait window (kinds D and C): `waits` blocks until the user presses a key or clicks.
    virtual void showWait(const QString& text, bool waits) = 0;
    // Removes a standing wait window.
    virtual void clearWait() {}
};

// The box on screen (QMessageBox with Chinese or English buttons, wait windows).
std::unique_ptr<MessageHandler> makeQtMessageHandler();

// Installs a handler for every later message; nullptr puts back the Qt handler.
// Returns the handler that was in force (nullptr when it was the built-in one).
std::unique_ptr<MessageHandler> setMessageHandler(std::unique_ptr<MessageHandler> handler);
MessageHandler& messageHandler();

// Shows the message; returns the answer (the caller's `nchoice`). A non-empty
// `title` replaces the kind's title.
int msgbox(const QString& text, const QString& title = {});

// As msgbox() for a Yes/No question ("Y..." text) that must not be answered Yes by a
// stray Enter (deleting a document): No is the default button. Other kinds of text are
// shown as msgbox() shows them.
int msgboxDefaultNo(const QString& text, const QString& title = {});

// Removes a standing wait window (kind D or C).
void clearWaitWindows();

// While one lives, the messages that ask nothing (kinds S and W, OK alone) are held back
// and shown in their order once it ends; msgbox() answers OK for them meanwhile. A save
// declares one before it takes its counters' locks and begins its transaction, so a box
// about a used-up counter or a refused step opens only after the transaction has ended
// and the locks are released: a box left open would otherwise keep every other
// workstation waiting on those counters. Messages that ask a question, and wait windows,
// are shown at once. Nested holds show theirs when the outermost ends.
class HeldMessages {
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    // True while a hold is in force on this thread.
    static bool active();

private:
    friend int msgbox(const QString& text, const QString& title);
    struct Held {
        QString text;
        QString title;
    };
    HeldMessages* outer_;
    std::vector<Held> held_;
};

// Plays a sound file without waiting; the system bell when it cannot be played.
void bellbox(const QString& waveFile);

// A message handler for tests: answers from a queue and records every message.
class ScriptedMessages : public MessageHandler {
public:
    struct Shown {
        MessageKind kind;
        QString title;
        QString text;
        int answer;
        int defaultAnswer; // the button Enter or an unanswered box gives
    };

    // Queue answers for the next boxes; a box without a queued answer takes its
    // default button (OK, Yes, Retry, Abort; No for msgboxDefaultNo).
    ScriptedMessages& answer(int code)
    {
        answers_.push_back(code);
        return *this;
    }

    int showBox(MessageKind kind, const QString& title, const QString& text) override;
    int showBoxDefaultNo(const QString& title, const QString& text) override;
    void showWait(const QString& text, bool waits) override;

    const std::vector<Shown>& shown() const { return shown_; }
    bool empty() const { return shown_.empty(); }
    const Shown& last() const { return shown_.back(); }
    size_t pendingAnswers() const { return answers_.size(); }

private:
    int answerBox(MessageKind kind, const QString& title, const QString& text, int defaultAnswer);

    std::deque<int> answers_;
    std::vector<Shown> shown_;
};

// Installs ScriptedMessages for the lifetime of the object (tests).
class ScopedScriptedMessages {
public:
    ScopedScriptedMessages();
    ~ScopedScriptedMessages();
    ScopedScriptedMessages(const ScopedScriptedMessages&) = delete;
    ScopedScriptedMessages& operator=(const ScopedScriptedMessages&) = delete;
    ScriptedMessages* operator->() { return messages_; }
    ScriptedMessages& operator*() { return *messages_; }

private:
    ScriptedMessages* messages_;
    std::unique_ptr<MessageHandler> previous_;
};

} // namespace memberpos::core
