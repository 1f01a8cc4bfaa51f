/*
 * Runs small JavaScript programs and expressions against a form's controls, a row, named values
 * and the settings strings, and reports failures with a line number where one is known. An Engine
 * puts these into the global object of its own QJSEngine when it is built; run() and evaluate()
 * can then be called on it repeatedly and share those globals. Both work through evaluateTraced()
 * under a Watchdog, and errorOf() turns a thrown value or a timeout into a ScriptResult. The free
 * functions runSource(), runFile() and evaluate() build an Engine for a single call, so nothing
 * carries over between calls. Others find, install and syntax-check program files.
 */
#include "platform/script/scripthost.h"

#include "platform/text/decimal.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QJSEngine>
#include <QJSValueIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextStream>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace memberpos::script {

namespace {

// What a program may do to a control: place it, size it, caption it, show or hide it.
class ControlProxy : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Left READ left WRITE setLeft)
    Q_PROPERTY(int Top READ top WRITE setTop)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(int Height READ height WRITE setHeight)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible)
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(QString ToolTipText READ toolTip WRITE setToolTip)
    Q_PROPERTY(int FontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(QString Name READ name)

public:
    explicit ControlProxy(QWidget* w, QObject* owner) : QObject(owner), w_(w) {}

    int left() const { return w_ ? w_->x() : 0; }
    int top() const { return w_ ? w_->y() : 0; }
    int width() const { return w_ ? w_->width() : 0; }
    int height() const { return w_ ? w_->height() : 0; }
    void setLeft(int v)
    {
        if (w_)
            w_->move(v, w_->y());
    }
    void setTop(int v)
    {
        if (w_)
            w_->move(w_->x(), v);
    }
    void setWidth(int v)
    {
        if (w_)
            w_->resize(qMax(0, v), w_->height());
    }
    void setHeight(int v)
    {
        if (w_)
            w_->resize(w_->width(), qMax(0, v));
    }
    // The widget's class decides which text counts as its caption. setCaption() has to test the
    // same classes, or a program would not read back what it wrote.
    QString caption() const
    {
        if (!w_)
            return {};
        if (auto* l = qobject_cast<QLabel*>(w_))
            return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w_))
            return b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w_))
            return g->title();
        return w_->windowTitle();
    }
    void setCaption(const QString& v)
    {
        if (!w_)
            return;
        if (auto* l = qobject_cast<QLabel*>(w_))
            l->setText(v);
        else if (auto* b = qobject_cast<QAbstractButton*>(w_))
            b->setText(v);
        else if (auto* g = qobject_cast<QGroupBox*>(w_))
            g->setTitle(v);
        else
            w_->setWindowTitle(v);
    }
    // isHidden() looks at the control's own state, so a control on a form that is not shown yet
    // still reads as visible; isVisible() would be false until the form appears.
    bool visible() const { return w_ && !w_->isHidden(); }
    void setVisible(bool v)
    {
        if (w_)
            w_->setVisible(v);
    }
    // Also false while a parent is disabled, whatever was set on the control itself.
    bool enabled() const { return w_ && w_->isEnabled(); }
    void setEnabled(bool v)
    {
        if (w_)
            w_->setEnabled(v);
    }
    QString toolTip() const { return w_ ? w_->toolTip() : QString(); }
    void setToolTip(const QString& v)
    {
        if (w_)
            w_->setToolTip(v);
    }
    int fontSize() const { return w_ ? w_->font().pointSize() : 0; }
    void setFontSize(int v)
    {
        // QFont accepts only point sizes above zero, so other values leave the font as it is.
        if (!w_ || v <= 0)
            return;
        QFont f = w_->font();
        f.setPointSize(v);
        w_->setFont(f);
    }
    QString name() const { return w_ ? w_->objectName() : QString(); }

private:
    // Becomes null when the widget is destroyed, so a program may hold a proxy longer than its
    // control lives: getters then give 0, false or an empty text, and setters do nothing.
    QPointer<QWidget> w_;
};

// Read access to the settings strings for programs.
class SettingsProxy : public QObject {
    Q_OBJECT
public:
    SettingsProxy(std::function<QString(QChar, int, int)> reader, QObject* owner)
        : QObject(owner), reader_(std::move(reader))
    {
    }
    Q_INVOKABLE QString getmark(int pos, int len) const { return read('M', pos, len); }
    Q_INVOKABLE QString get2mark(int pos, int len) const { return read('2', pos, len); }
    Q_INVOKABLE QString getnmark(const QString& set, int pos, int len) const
    {
        // Only the first character of `set` counts: getnmark("AB", 3, 2) reads set A at position
        // 3, length 2. An empty set reads M, as getmark() does.
        return read(set.isEmpty() ? QChar('M') : set.at(0), pos, len);
    }

private:
    QString read(QChar set, int pos, int len) const
    {
        return reader_ ? reader_(set, pos, len) : QString();
    }
    std::function<QString(QChar, int, int)> reader_;
};

// Stops a program that runs too long (an endless loop would freeze the workstation).
class Watchdog {
public:
    Watchdog(QJSEngine& engine, int timeoutMs) : engine_(engine), timeoutMs_(timeoutMs)
    {
        // Started in the constructor body because watch() uses the mutex, the condition variable
        // and done_, which are declared after thread_ and so would not exist yet in the
        // initializer list. A timeout of 0 or less starts no thread and sets no limit.
        if (timeoutMs_ > 0)
            thread_ = std::thread([this] { watch(); });
    }
    ~Watchdog()
    {
        {
            // done_ changes under the mutex so that watch() cannot miss it between testing it and
            // going to sleep.
            std::lock_guard<std::mutex> lock(m_);
            done_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable())
            thread_.join();
        // Must follow the join: a watch() still running could otherwise interrupt the engine after
        // this reset, and the next program on the same engine would stop at once.
        engine_.setInterrupted(false);
    }
    bool fired() const { return fired_; }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_);
        // wait_for() gives back the value of done_, so it is false only when the time ran out
        // before the destructor asked the thread to end.
        if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs_), [this] { return done_; })) {
            fired_ = true;
            engine_.setInterrupted(true);
        }
    }
    QJSEngine& engine_;
    int timeoutMs_;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    // Atomic because the script's thread reads it without the mutex while watch() may be writing
    // it.
    std::atomic<bool> fired_{false};
};

// Builds the object a program sees for `w`, with its named controls as nested properties: a button
// `ok` in a named panel `top` is reached as ooKey.top.ok. Each proxy is a child of `owner`, which
// deletes it.
QJSValue proxyTree(QJSEngine& engine, QWidget* w, QObject* owner, int depth)
{
    auto* proxy = new ControlProxy(w, owner);
    // Lifetime stays with `owner`; the engine's garbage collector must not delete a proxy.
    QJSEngine::setObjectOwnership(proxy, QJSEngine::CppOwnership);
    QJSValue value = engine.newQObject(proxy);
    // Bounds the recursion. The form is depth 0, so a control at depth 13 still gets its proxy but
    // none of its children. Containers that are looked through do not add to the depth.
    if (depth > 12)
        return value;
    // Named controls become properties; unnamed containers are looked through.
    std::function<void(QWidget*)> addChildren = [&](QWidget* parent) {
        for (QObject* o : parent->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            // A child that is a window of its own, such as a dialog, is not part of this form's
            // layout.
            if (!child || child->isWindow())
                continue;
            const QString name = child->objectName();
            // Qt gives its internal helper widgets names beginning with qt_, for example the
            // viewport of a scroll area. They are treated like unnamed ones, so what lies inside
            // them appears on the nearest named control.
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) {
                addChildren(child);
                continue;
            }
            // When siblings share a name the first one found keeps it; a later one must not
            // replace it.
            if (!value.hasOwnProperty(name))
                value.setProperty(name, proxyTree(engine, child, owner, depth + 1));
        }
    };
    addChildren(w);
    return value;
}

// A value as a program sees it: an exact amount becomes a number (a double holds every
// amount of fifteen digits as written), lists and maps are converted member by member.
QJSValue scriptValue(QJSEngine& engine, const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<text::Decimal>())
        return QJSValue(value.value<text::Decimal>().toDouble());
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList list = value.toList();
        QJSValue array = engine.newArray(uint(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i)
            array.setProperty(quint32(i), scriptValue(engine, list.at(i)));
        // Members were converted one by one so that an exact amount nested at any level also
        // becomes a number: a map holding a list with the amount 12.50 arrives as an object with
        // the array [12.5].
        return array;
    }
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap map = value.toMap();
        QJSValue obj = engine.newObject();
        for (auto it = map.begin(); it != map.end(); ++it)
            obj.setProperty(it.key(), scriptValue(engine, it.value()));
        return obj;
    }
    return engine.toScriptValue(value);
}

QJSValue toJs(QJSEngine& engine, const QVariantMap& map)
{
    QJSValue obj = engine.newObject();
    for (auto it = map.begin(); it != map.end(); ++it)
        obj.setProperty(it.key(), scriptValue(engine, it.value()));
    return obj;
}

// The line of the innermost frame of a stack trace ("function:line:column:file").
int traceLine(const QStringList& trace)
{
    // 0 stands for an unknown line, and errorOf() then adds no line to its text. A frame
    // "total:12:5:day" gives 12.
    if (trace.isEmpty())
        return 0;
    const QStringList parts = trace.front().split(u':');
    return parts.size() > 1 ? parts.at(1).toInt() : 0;
}

// A thrown value that is no Error object, as the user should read it: texts and numbers
// as they are, anything else as JSON when it can be written so.
QString thrownText(QJSEngine& engine, const QJSValue& v)
{
    // A function has no JSON form, so it goes straight to toString(). `throw {code: 7}` reads
    // {"code":7}.
    if (v.isObject() && !v.isCallable()) {
        QJSValue stringify = engine.globalObject()
                                 .property(QStringLiteral("JSON"))
                                 .property(QStringLiteral("stringify"));
        const QJSValue json = stringify.call({v});
        // stringify hands back an error instead of a text for an object that refers to itself; the
        // plain toString() below serves then.
        if (json.isString())
            return json.toString();
    }
    return v.toString();
}

ScriptResult errorOf(QJSEngine& engine, const QJSValue& v, bool interrupted,
                     const QStringList& trace = {})
{
    ScriptResult r;
    r.ok = false;
    // Tested first because after a timeout `v` says nothing about the program's own failure, and
    // the engine is still interrupted, so thrownText() could not run its script call.
    if (interrupted) {
        r.stop = ScriptResult::Stop::TooLong;
        r.error = QStringLiteral("Error: the program ran too long and was stopped");
        return r;
    }
    if (v.isError()) {
        r.stop = v.property(QStringLiteral("name")).toString() == QLatin1String("SyntaxError")
                     ? ScriptResult::Stop::Syntax
                     : ScriptResult::Stop::Error;
        r.line = v.property(QStringLiteral("lineNumber")).toInt();
        r.error = v.toString();
    } else {
        // `throw "unknown card"`, `throw 42`, `throw {...}`: a failure like any other.
        r.stop = ScriptResult::Stop::Error;
        r.line = traceLine(trace);
        r.error = QStringLiteral("Uncaught exception: ") + thrownText(engine, v);
    }
    if (r.line > 0)
        r.error += QStringLiteral(" (line %1)").arg(r.line);
    return r;
}

// Evaluates a program and tells whether it threw: the engine hands back a thrown value
// in place of the result, and only the stack trace tells a thrown "text" from a result.
QJSValue evaluateTraced(QJSEngine& engine, const QString& source, const QString& fileName,
                        bool& threw, QStringList& trace)
{
    QJSValue v = engine.evaluate(source, fileName, 1, &trace);
    // An Error object counts as thrown even when the trace is empty, so an expression whose result
    // is an Error is reported as a failure too.
    threw = v.isError() || !trace.isEmpty();
    return v;
}

std::map<QString, EngineExtension>& extensions()
{
    // A function-local static exists from its first use, so an extension can be registered even
    // from another file's static initializer.
    static std::map<QString, EngineExtension> all;
    return all;
}

} // namespace

// Calls `function` without arguments and returns either its result or what it threw, with `threw`
// telling which. A function returning 42 comes back from the guard as [false, 42], one throwing 42
// as [true, 42]. No Watchdog is started here, so a time limit holds only if the caller has one
// running.
QJSValue callCaught(QJSEngine& engine, const QJSValue& function, bool& threw)
{
    // A call hands back a thrown value as its result, with nothing to tell the two apart;
    // a catch in the engine does.
    static const QString guardName = QStringLiteral("__memberpos_caught");
    QJSValue guard = engine.globalObject().property(guardName);
    if (!guard.isCallable()) {
        guard = engine.evaluate(QStringLiteral(
            "(function (f) { try { return [false, f()]; } catch (e) { return [true, e]; } })"));
        // Kept in the engine's global object, so each engine compiles the guard once and later
        // calls find it there.
        engine.globalObject().setProperty(guardName, guard);
    }
    QJSValue outcome = guard.call({function});
    if (outcome.isError()) { // the guard itself could not run (an interrupted engine)
        threw = true;
        return outcome;
    }
    threw = outcome.property(0).toBool();
    return outcome.property(1);
}

QJSValue evaluateCaught(QJSEngine& engine, const QString& source, bool& threw)
{
    QStringList trace;
    return evaluateTraced(engine, source, QString(), threw, trace);
}

void setEngineExtension(const QString& name, EngineExtension extension)
{
    // An empty function removes the entry. Extensions are looked up only while an Engine is being
    // built, so a change here does not reach engines that already exist.
    if (extension)
        extensions()[name] = std::move(extension);
    else
        extensions().erase(name);
}

// Members are destroyed in reverse order: `owner` deletes the proxies while the engine still
// exists, so `engine` has to stay declared before it.
struct Engine::Impl {
    QJSEngine engine;
    QObject owner;
    ScriptContext context;
};

Engine::Engine(const ScriptContext& context) : d(new Impl)
{
    d->context = context;
    QJSValue global = d->engine.globalObject();
    if (context.form)
        global.setProperty(QStringLiteral("ooKey"),
                           proxyTree(d->engine, context.form, &d->owner, 0));
    auto* settings = new SettingsProxy(context.settings, &d->owner);
    QJSEngine::setObjectOwnership(settings, QJSEngine::CppOwnership);
    QJSValue s = d->engine.newQObject(settings);
    global.setProperty(QStringLiteral("settings"), s);
    global.setProperty(QStringLiteral("getmark"), s.property(QStringLiteral("getmark")));
    global.setProperty(QStringLiteral("get2mark"), s.property(QStringLiteral("get2mark")));
    global.setProperty(QStringLiteral("getnmark"), s.property(QStringLiteral("getnmark")));
    // The order decides who wins when names clash, since all of these are plain globals: a value
    // replaces a row field of the same name, and extensions run last and see everything set before
    // them.
    setRow(context.row);
    for (auto it = context.values.begin(); it != context.values.end(); ++it)
        setValue(it.key(), it.value());
    for (const QString& name : context.extensions)
        if (const auto it = extensions().find(name); it != extensions().end())
            it->second(d->engine);
}

Engine::~Engine()
{
    delete d;
}

void Engine::setRow(const QVariantMap& row)
{
    QJSValue obj = toJs(d->engine, row);
    d->engine.globalObject().setProperty(QStringLiteral("row"), obj);
    // Fields are also reachable by their bare names, as report expressions write them.
    QJSValue global = d->engine.globalObject();
    // Converted separately from `row`, so a program that assigns to the bare name does not change
    // the same field in `row`.
    for (auto it = row.begin(); it != row.end(); ++it)
        global.setProperty(it.key(), scriptValue(d->engine, it.value()));
}

void Engine::setValue(const QString& name, const QVariant& value)
{
    d->engine.globalObject().setProperty(name, scriptValue(d->engine, value));
}

QVariant Engine::evaluate(const QString& expression, ScriptResult* error)
{
    // The limit counts for each call, not for the life of the Engine. The Watchdog has to outlive
    // the fired() tests below, and its end makes the engine usable again after a timeout.
    Watchdog dog(d->engine, d->context.timeoutMs);
    bool threw = false;
    QStringList trace;
    const QJSValue v = evaluateTraced(d->engine, expression, QString(), threw, trace);
    // A timeout counts as a failure whatever value came back. The caller gets an invalid QVariant,
    // which an expression can also yield by itself, so only `error` tells the two apart.
    if (threw || dog.fired()) {
        if (error)
            *error = errorOf(d->engine, v, dog.fired(), trace);
        return {};
    }
    if (error)
        *error = ScriptResult{};
    return v.toVariant();
}

ScriptResult Engine::run(const QString& source, const QString& fileName)
{
    Watchdog dog(d->engine, d->context.timeoutMs);
    bool threw = false;
    QStringList trace;
    const QJSValue v = evaluateTraced(d->engine, source, fileName, threw, trace);
    if (threw || dog.fired())
        return errorOf(d->engine, v, dog.fired(), trace);
    return {};
}

// Finds the name under which a file really stands in `folder` when the letter case differs. An
// exact match wins; with no match the name comes back unchanged, so the caller still has to test
// that the file exists.
QString programFileName(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    if (fileName.isEmpty() || dir.exists(fileName))
        return fileName;
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    // Capitals sort before small letters here, so with DAY.PRG and Day.prg present a request for
    // day.prg picks DAY.PRG.
    names.sort(Qt::CaseSensitive); // the same pick every time when several differ by case
    for (const QString& name : names)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return name;
    return fileName;
}

QStringList shippedPrograms()
{
    QStringList names = QDir(QStringLiteral(":/prg")).entryList(QDir::Files);
    names.sort();
    return names;
}

// Makes sure the program exists in `folder` and returns true if it does afterwards. A file already
// there under any letter case is left untouched, so local changes survive.
bool installShippedProgram(const QString& folder, const QString& fileName)
{
    const QString present = programFileName(folder, fileName);
    if (QFileInfo(QDir(folder).filePath(present)).isFile())
        return true;
    QString shipped;
    for (const QString& name : shippedPrograms())
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            shipped = name;
    // The folder is created only once a shipped program of that name has been found.
    if (shipped.isEmpty() || !QDir().mkpath(folder))
        return false;
    // The copy takes the shipped spelling, not the requested one; programFileName() bridges the
    // difference on later lookups.
    const QString target = QDir(folder).filePath(shipped);
    if (!QFile::copy(QStringLiteral(":/prg/") + shipped, target))
        return false;
    // Resource files come read-only; the copy is the shop's to adjust.
    QFile::setPermissions(target,
                          QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
    return true;
}

ScriptResult checkSyntax(const QString& source)
{
    QJSEngine engine;
    // Wrapping the program in a function that is never called parses it without running it.
    const QJSValue v =
        engine.evaluate(QStringLiteral("(function(){\n") + source + QStringLiteral("\n})"));
    if (v.isError()) {
        ScriptResult r = errorOf(engine, v, false);
        if (r.line > 1) {
            r.line -= 1;
            r.error = v.toString() + QStringLiteral(" (line %1)").arg(r.line);
        }
        return r;
    }
    return {};
}

ScriptResult runSource(const QString& source, const ScriptContext& context, const QString& fileName)
{
    Engine engine(context);
    return engine.run(source, fileName);
}

// A missing file is not an error: the result is the same as after a successful run, and only `ran`
// shows that nothing was executed. `ran` also stays false for an unreadable file, but turns true
// before the program starts, so it is true even if the program then fails.
ScriptResult runFile(const QString& path, const ScriptContext& context, bool* ran)
{
    if (ran)
        *ran = false;
    QFile f(path);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly)) {
        ScriptResult r;
        r.ok = false;
        r.stop = ScriptResult::Stop::Error;
        r.error = QStringLiteral("Error: cannot read ") + path;
        return r;
    }
    if (ran)
        *ran = true;
    const QString source = QString::fromUtf8(f.readAll());
    return runSource(source, context, path);
}

QVariant evaluate(const QString& expression, const ScriptContext& context, ScriptResult* error)
{
    Engine engine(context);
    return engine.evaluate(expression, error);
}

} // namespace memberpos::script

#include "scripthost.moc"
