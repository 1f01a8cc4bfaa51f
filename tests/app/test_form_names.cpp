// Every screen the code opens by name is a screen of the program or one of the screens
// still to be built: the sources are read for each literal name handed to openForm (and
// to the helpers that pass their name on to it), and each must be registered by the
// program's own registrations or be planned with a title. A name in neither is a screen
// that would never open: a misspelling, or a form nobody built or planned.
#include "app/placeholders.h"
#include "app/program_forms.h"
#include "framework/formregistry.h"
#include "framework/notyetavailable.h"
#include "framework/screenshots.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace memberpos;

namespace {

struct Opening {
    QString name;
    QString where; // file:line
};

// The text with its comments blanked out, strings and line count kept.
QString withoutComments(const QString& text)
{
    QString out = text;
    bool inString = false;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (inString) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"' && (i == 0 || out[i - 1] != u'\'')) {
            inString = true;
        } else if (c == u'/' && i + 1 < out.size() && out[i + 1] == u'/') {
            while (i < out.size() && out[i] != u'\n')
                out[i++] = u' ';
        } else if (c == u'/' && i + 1 < out.size() && out[i + 1] == u'*') {
            while (i + 1 < out.size() && !(out[i] == u'*' && out[i + 1] == u'/')) {
                if (out[i] != u'\n')
                    out[i] = u' ';
                ++i;
            }
        }
    }
    return out;
}

// The text of argument `index` of the call whose '(' is at `open`.
QString argument(const QString& text, qsizetype open, int index)
{
    int depth = 0;
    int at = 0;
    qsizetype begin = open + 1;
    bool inString = false;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"') {
            inString = true;
        } else if (c == u'(' || c == u'{' || c == u'[') {
            ++depth;
        } else if ((c == u')' || c == u'}' || c == u']') && depth > 0) {
            --depth;
        } else if ((c == u',' && depth == 0) || c == u')' || c == u'}' || c == u']') {
            if (at == index)
                return text.mid(begin, i - begin);
            if (c != u',')
                return {};
            ++at;
            begin = i + 1;
        }
    }
    return {};
}

// The calls that open the screen they are named, and which argument names it: openForm
// itself and the helpers that hand a name on to it (pickers, keypads, menu targets).
struct Opener {
    const char* function;
    int argument;
};
constexpr Opener kOpeners[] = {
    {"openForm", 0},   {"openKeypad", 0},        {"openTarget", 0},   {"cardFormKey", 0},
    {"chooseCard", 0}, {"pickDistinctValue", 3}, {"pickCategory", 2}, {"chooseFound", 6},
    {"pick", 1},       {"pickInto", 1},          {"pickKind", 2},
};

// Every literal name an opener is given, and every literal picker property of a field.
std::vector<Opening> openingsInSources(const QString& root)
{
    static const QRegularExpression literal(QStringLiteral(R"re("([A-Za-z0-9_]+)")re"));
    static const QRegularExpression property(QStringLiteral(
        R"re(\b(?:pshowform|plookform|pcalenform|peditform)\s*=\s*QStringLiteral\("(\w+)"\))re"));
    std::vector<std::pair<QRegularExpression, int>> calls;
    for (const Opener& o : kOpeners)
        calls.emplace_back(QRegularExpression(QStringLiteral(R"((?<![\w.>])(?:\w+::)*%1\s*\()")
                                                  .arg(QString::fromLatin1(o.function))),
                           o.argument);
    std::vector<Opening> out;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = withoutComments(QString::fromUtf8(f.readAll()));
        const auto where = [&](qsizetype at) {
            return QDir(root).relativeFilePath(path) + QLatin1Char(':') +
                   QString::number(text.left(at).count(u'\n') + 1);
        };
        for (const auto& [call, index] : calls)
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const auto hit = m.next();
                const QString arg = argument(text, hit.capturedEnd() - 1, index);
                for (auto l = literal.globalMatch(arg); l.hasNext();)
                    out.push_back({l.next().captured(1).toLower(), where(hit.capturedStart())});
            }
        for (auto m = property.globalMatch(text); m.hasNext();) {
            const auto hit = m.next();
            out.push_back({hit.captured(1).toLower(), where(hit.capturedStart())});
        }
    }
    return out;
}

class FormNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        app::registerProgramForms();
        app::registerPlaceholderScreens();
    }
};

TEST_F(FormNames, EveryOpenedNameIsAScreenOfTheProgramOrPlanned)
{
    const std::vector<Opening> openings = openingsInSources(QStringLiteral(MEMBERPOS_SOURCE_DIR));
    // The scan finds the openings: the login's, the counter's, the pickers'.
    ASSERT_GT(openings.size(), 150u);
    std::set<QString> names;
    for (const Opening& o : openings)
        names.insert(o.name);
    for (const char* known : {"funmp", "output4", "backoutp", "backpay", "chklogin2", "dateopt"})
        EXPECT_TRUE(names.count(QString::fromLatin1(known))) << known;

    const QStringList planned = framework::plannedForms();
    std::map<QString, QStringList> unknown;
    for (const Opening& o : openings)
        if (!framework::formExists(o.name) && !planned.contains(o.name))
            unknown[o.name] << o.where;
    for (const auto& [name, places] : unknown)
        ADD_FAILURE() << name.toStdString() << " opened at " << places.join(u' ').toStdString()
                      << " is neither registered nor planned";
}

// Every screen the program opens is built: none is left planned, so none of them says
// that it is not yet available (the adjust window and the picture editor among them).
TEST_F(FormNames, NoScreenIsLeftPlanned)
{
    EXPECT_TRUE(framework::plannedForms().isEmpty())
        << framework::plannedForms().join(u' ').toStdString();
    for (const char* name : {"scr_stdadj", "photoedit"})
        EXPECT_TRUE(framework::formExists(QString::fromLatin1(name))) << name;
}

// Opening a name no form is registered under shows the not-yet-open screen, under the
// planned title when there is one, and answers nothing.
TEST_F(FormNames, AnUnregisteredNameShowsTheNotYetOpenScreen)
{
    framework::planForm(QStringLiteral("zzplanned"), QStringLiteral("規劃中的畫面"));
    struct Case {
        const char* name;
        QString title;
    };
    const Case cases[] = {
        {"zzPlanned", QStringLiteral("規劃中的畫面")},
        {"zznever", QStringLiteral("zznever")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString said;
        bool placeholder = false;
        framework::setOpenObserver([&](framework::Stdforms& form) {
            placeholder = qobject_cast<framework::NotYetAvailable*>(&form) != nullptr;
            if (auto* label = form.findChild<QLabel*>(QStringLiteral("message")))
                said = label->text();
            QTimer::singleShot(0, &form, [&form] {
                if (auto* back = form.findChild<QPushButton*>(QStringLiteral("cmdBack")))
                    QTest::mouseClick(back, Qt::LeftButton);
            });
        });
        const auto answer = framework::openForm(QString::fromLatin1(c.name), {1, 2});
        framework::setOpenObserver({});
        EXPECT_TRUE(placeholder);
        EXPECT_EQ(said.toStdString(),
                  (c.title + QStringLiteral("\n此畫面尚未開放使用")).toStdString());
        EXPECT_FALSE(answer.has_value());
    }
}

TEST_F(FormNames, Screenshots)
{
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    framework::NotYetAvailable screen(QStringLiteral("outinstpay"), QStringLiteral("分期輸入視窗"));
    screen.show();
    framework::takeShots(&screen, QStringLiteral("notyetavailable"));
}

} // namespace
