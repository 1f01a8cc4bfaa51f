// The real program on a real X server with a window manager, as a shop's desktop runs it:
// Xvfb with openbox, and the memberpos executable started in a temporary working folder.
// The offscreen platform of the other tests has no window manager, so it cannot show what
// happens when one places and sizes the windows only after they are mapped.
#include "app/getpass.h"
#include "support/testsupport.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace memberpos;

namespace {

QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// An X server of one screen with openbox managing it; both end with the object.
class Desktop {
public:
    explicit Desktop(QSize screen)
    {
        // -displayfd 1: the server picks a free display and writes its number on stdout.
        xvfb_.start(tool("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray out;
        (void)QTest::qWaitFor(
            [&] {
                xvfb_.waitForReadyRead(50);
                out += xvfb_.readAllStandardOutput();
                return out.contains('\n') || xvfb_.state() == QProcess::NotRunning;
            },
            30000);
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!ok)
            return;
        display_ = QStringLiteral(":%1").arg(number);
        wm_.setProcessEnvironment(environment());
        wm_.start(tool("openbox"), {QStringLiteral("--sm-disable")});
        // The window manager is up once it has claimed the root window.
        managed_ = QTest::qWaitFor(
            [&] {
                return client(QStringLiteral("xprop"),
                              {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QLatin1String("window id"));
            },
            30000);
    }
    ~Desktop()
    {
        for (QProcess* p : {&wm_, &xvfb_}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(10000)) {
                    p->kill();
                    p->waitForFinished(10000);
                }
            }
        }
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool up() const { return managed_; }

    // What the server and the window manager printed on their error channels, for a
    // desktop that did not come up.
    QString errors()
    {
        return QStringLiteral("Xvfb: %1\nopenbox: %2")
            .arg(QString::fromLocal8Bit(xvfb_.readAllStandardError()).trimmed(),
                 QString::fromLocal8Bit(wm_.readAllStandardError()).trimmed());
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    // A short X client run to its end; what it printed.
    QString client(const QString& program, const QStringList& args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(tool(program.toLatin1().constData()), args);
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The first visible window whose title is `title`, on the root's coordinates; an
    // empty rectangle while there is none.
    QRect window(const QString& title) const
    {
        const QString ids = client(
            QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
        const QString id = ids.section(QLatin1Char('\n'), 0, 0).trimmed();
        if (id.isEmpty())
            return {};
        const QString info = client(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        auto number = [&info](const char* label) {
            const QRegularExpression re(QString::fromLatin1(label) +
                                        QStringLiteral(":\\s*(-?\\d+)"));
            return re.match(info).captured(1).toInt();
        };
        return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                number("Height")};
    }

    QImage screenshot(const QString& file) const
    {
        client(QStringLiteral("import"), {QStringLiteral("-silent"), QStringLiteral("-window"),
                                          QStringLiteral("root"), file});
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

private:
    QProcess xvfb_;
    QProcess wm_;
    QString display_;
    bool managed_ = false;
};

// Where a button's fill colour shows on the picture inside `within`: the bounding box of
// its runs along a line of at least 40 pixels (the stray pixels of smoothed text never make
// one) and the number of pixels in them.
struct Patch {
    QRect box;
    int pixels = 0;
};

Patch patchOf(const QImage& picture, const QRect& within, QRgb colour)
{
    Patch p;
    const QRect area = within & picture.rect();
    auto matches = [colour](QRgb c) {
        return qAbs(qRed(c) - qRed(colour)) <= 2 && qAbs(qGreen(c) - qGreen(colour)) <= 2 &&
               qAbs(qBlue(c) - qBlue(colour)) <= 2;
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = area.left(); x <= area.right();) {
            int end = x;
            while (end <= area.right() && matches(line[end]))
                ++end;
            if (end - x >= 40) {
                p.box |= QRect(x, y, end - x, 1);
                p.pixels += end - x;
            }
            x = end > x ? end : x + 1;
        }
    }
    return p;
}

std::string rectText(const QRect& r)
{
    return QStringLiteral("%1x%2+%3+%4")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x())
        .arg(r.y())
        .toStdString();
}

// The login form on screen, its two big buttons whole inside it: what the last look saw.
struct LoginSeen {
    QRect form;
    Patch login;
    Patch exit;

    bool whole(const QRect& screen) const
    {
        // The buttons are at least 70 pixels high; their fill loses the rounded border.
        auto wholeButton = [this](const Patch& b) {
            return b.box.height() >= 60 && b.box.width() >= 80 &&
                   b.pixels >= b.box.width() * b.box.height() / 2 &&
                   form.adjusted(2, 2, -2, -2).contains(b.box);
        };
        return !form.isEmpty() && screen.contains(form) &&
               form.width() >= app::Getpass::kNarrowPanelWidth &&
               form.height() >= app::Getpass::kPanelHeight && wholeButton(login) &&
               wholeButton(exit);
    }
};

} // namespace

TEST(Desktop, TheLoginFormLiesWhollyOnTheScreenWithItsButtonsUnderAWindowManager)
{
    if (tool("Xvfb").isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    for (const char* needed : {"openbox", "xdotool", "xwininfo", "xprop", "import"})
        ASSERT_FALSE(tool(needed).isEmpty()) << needed << " is not installed";

    const QSize screens[] = {{1366, 768}, {1280, 800}, {1024, 768}};
    for (const QSize& size : screens) {
        const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height());
        SCOPED_TRACE(name);
        // A server or window manager that does not come up on a busy machine is started
        // again; three that fail are a failure.
        std::unique_ptr<Desktop> started;
        QString errors;
        for (int attempt = 0; attempt < 3 && !started; ++attempt) {
            auto d = std::make_unique<Desktop>(size);
            if (d->up())
                started = std::move(d);
            else
                errors += d->errors() + QLatin1Char('\n');
        }
        ASSERT_TRUE(started) << "no X server with a window manager\n" << errors.toStdString();
        Desktop& desktop = *started;

        // A first start in an empty working folder, as a new shop's is.
        test::TempWorkdir wd;
        QProcess program;
        QProcessEnvironment env = desktop.environment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), wd.file("config"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(wd.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(MEMBERPOS_EXECUTABLE), {});
        ASSERT_TRUE(program.waitForStarted(20000));

        const QRect screen(QPoint(0, 0), size);
        LoginSeen seen;
        const bool whole = QTest::qWaitFor(
            [&] {
                seen = {};
                seen.form = desktop.window(QStringLiteral("系統登入處理"));
                if (seen.form.isEmpty())
                    return false;
                const QImage shot =
                    desktop.screenshot(wd.file(QString::fromStdString(name) + ".png"));
                seen.login = patchOf(shot, seen.form, qRgb(0x2f, 0x6f, 0xb8));
                seen.exit = patchOf(shot, seen.form, qRgb(0xf2, 0xf2, 0xf2));
                return seen.whole(screen);
            },
            30000);
        EXPECT_TRUE(whole) << "form " << rectText(seen.form) << ", 登入 "
                           << rectText(seen.login.box) << " (" << seen.login.pixels << " px), 離開 "
                           << rectText(seen.exit.box) << " (" << seen.exit.pixels << " px)";
        EXPECT_EQ(program.state(), QProcess::Running) << "the program ended on its own";
        program.kill();
        program.waitForFinished(10000);
    }
}
