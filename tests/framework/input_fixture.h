#pragma once
// A small store for the input-control tests: the phrase table with its picker view,
// settings of a fresh installation, the process connection pointed at the store, and a
// stand-in phrase list form that records what it was offered and answers as told.
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/registered_factory.h"
#include "framework/settings_positions.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"
#include "masters/phrase_form.h"
#include "platform/db/connection.h"
#include "platform/db/creation.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/session.h"
#include "support/forms.h"
#include "support/picker_driver.h"
#include "support/store.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>

namespace memberpos::test {

inline db::DatabaseDef phraseDatabase()
{
    using db::FieldType;
    db::DatabaseDef st;
    st.name = "st";
    st.tables = {
        {"phrase",
         {{"phraseno", FieldType::Char, 20, 0},
          {"phrasename", FieldType::Char, 60, 0},
          {"phmstno", FieldType::Char, 40, 0},
          {"pkno", FieldType::Integer, 0, 0}},
         {{"phrasen", {{"phmstno"}, {"pkno", 10, 0}}, false, false}}},
    };
    db::ViewDef sv;
    sv.name = "phrase_sv";
    sv.baseTable = "phrase";
    sv.filter = db::ViewFilter::AtOrAfterKey;
    sv.filterField = "phmstno";
    sv.order = {"phrasename"};
    st.views = {sv};
    return st;
}

// Every settings string '0' (Chinese texts, local phrases from the list form), no
// central-server link, the working folder given.
inline void freshInputSettings(const QString& workdir)
{
    resetSettings(workdir);
    core::setMark(core::marks::phrase_source, QStringLiteral("1"));
}

inline void setEnglish(bool on)
{
    core::setMark(core::marks::english_ui, on ? QStringLiteral("!") : QStringLiteral("0"));
}

class PhraseStore : public TestStore {
public:
    explicit PhraseStore(db::Engine engine = db::Engine::Sqlite) : TestStore(engine, "ph")
    {
        start({phraseDatabase()});
        core::setMark(core::marks::phrase_source, QStringLiteral("1"));
    }

    void add(const std::string& group, const std::string& name)
    {
        ++pk;
        conn->exec("INSERT INTO phrase (phraseno, phrasename, phmstno, pkno) VALUES (?, ?, ?, ?)",
                   {"P" + std::to_string(pk), name, group, pk});
    }

    std::int64_t pk = 0;
};

// The program's own phrase list (the phrase master's picker): each opening records its
// arguments and the groups and phrases of the cursor it was given, and the list then
// answers `answer` as a user does: the row of that phrase chosen with its OK key, or its
// cancel key for kPhraseNoShow. An answer the list does not offer fails the test.
struct PhraseList {
    PhraseList()
    {
        masters::registerPhraseForms();
        const framework::FormFactory real =
            framework::registeredFactory(QStringLiteral("lookphrase"));
        EXPECT_TRUE(bool(real)) << "lookphrase is not registered";
        framework::registerForm(
            QStringLiteral("lookphrase"),
            [this, real](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                ++opened;
                this->args = args;
                groups.clear();
                phrases.clear();
                const QString cursor = args.value(framework::kPhraseCursorArgument).toString();
                if (!cursor.isEmpty()) {
                    auto rows =
                        db::defaultConnection().query("SELECT phmstno, phrasename FROM " +
                                                      cursor.toStdString() + " ORDER BY rowno");
                    while (rows->next()) {
                        groups.insert(QString::fromStdString(db::asText(rows->value(0))));
                        phrases.append(QString::fromStdString(db::asText(rows->value(1))));
                    }
                }
                framework::Stdforms* form = real(parent, args);
                if (form)
                    QTimer::singleShot(0, form, [this, form] { choose(*form); });
                return form;
            });
    }
    ~PhraseList()
    {
        framework::unregisterForm(QStringLiteral("lookphrase"));
        framework::unregisterForm(QStringLiteral("phrase"));
    }
    PhraseList(const PhraseList&) = delete;
    PhraseList& operator=(const PhraseList&) = delete;

    QString answer = framework::kPhraseNoShow;
    int opened = 0;
    QVariantList args;
    QSet<QString> groups;
    QStringList phrases;

private:
    void choose(framework::Stdforms& form)
    {
        auto& p = dynamic_cast<framework::Pickerform&>(form);
        if (answer != framework::kPhraseNoShow) {
            framework::ViewRowsModel* model = p.showgrid1()->model();
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->cellText(r, 0).trimmed() == answer.trimmed()) {
                    pickerAct(p, PickAct::OkButton, r, 0);
                    return;
                }
            ADD_FAILURE() << "the list does not offer " << answer.toStdString();
        }
        pickerAct(p, PickAct::CancelButton, 0, 0);
    }
};

// A phrase list form of the shop's own under a name the program never registers (a
// field's plookform): records its arguments and the groups and phrases of the cursor
// it was given, then answers `answer`.
struct PhraseListStub {
    explicit PhraseListStub(const QString& name) : name_(name)
    {
        framework::registerForm(name, [this](QWidget* parent, const QVariantList& args) {
            ++opened;
            this->args = args;
            groups.clear();
            phrases.clear();
            const QString cursor = args.value(framework::kPhraseCursorArgument).toString();
            if (!cursor.isEmpty()) {
                auto rows = db::defaultConnection().query("SELECT phmstno, phrasename FROM " +
                                                          cursor.toStdString() + " ORDER BY rowno");
                while (rows->next()) {
                    groups.insert(QString::fromStdString(db::asText(rows->value(0))));
                    phrases.append(QString::fromStdString(db::asText(rows->value(1))));
                }
            }
            auto* form = new framework::Stdforms(QStringLiteral("phraselist"), parent);
            form->pkeyvalue = answer;
            QTimer::singleShot(0, form, &QDialog::accept);
            return form;
        });
    }
    ~PhraseListStub() { framework::unregisterForm(name_); }

    QString answer = framework::kPhraseNoShow;
    int opened = 0;
    QVariantList args;
    QSet<QString> groups;
    QStringList phrases;

private:
    QString name_;
};

// A record toolbar as the function keys see it: save (Alt+S) and undo (Alt+U) buttons.
struct SaveUndoBar {
    explicit SaveUndoBar(QWidget* form, const QPoint& at = {10, 10})
    {
        bar = new QWidget(form);
        bar->setObjectName("cmdmenu1");
        auto* h = new QHBoxLayout(bar);
        save = new QPushButton(QStringLiteral("存檔(&S)"), bar);
        save->setObjectName("savebtn");
        undo = new QPushButton(QStringLiteral("還原(&U)"), bar);
        undo->setObjectName("abortbtn");
        for (QPushButton* b : {save, undo}) {
            b->setFocusPolicy(Qt::NoFocus);
            h->addWidget(b);
        }
        QObject::connect(save, &QPushButton::clicked, [this] { ++saves; });
        QObject::connect(undo, &QPushButton::clicked, [this] { ++undos; });
        bar->setGeometry(at.x(), at.y(), 220, 44);
    }
    QWidget* bar;
    QPushButton* save;
    QPushButton* undo;
    int saves = 0;
    int undos = 0;
};

inline bool showActive(QWidget& w)
{
    return showAndActivate(w);
}

// The popup menu now open (waited for, bounded): its captions and which are enabled;
// the menu is closed afterwards.
struct OpenMenu {
    QStringList captions;
    QList<bool> enabled;
};
inline OpenMenu takeOpenMenu()
{
    OpenMenu out;
    (void)QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                          1000);
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            out.captions << a->text();
            out.enabled << a->isEnabled();
        }
        menu->close();
    }
    return out;
}

// A right click as the platform reports it to the widget under the mouse.
inline void rightClick(QWidget* w)
{
    const QPoint at(4, 4);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
}

inline const QStringList& chineseEditMenu()
{
    static const QStringList c{QStringLiteral("剪  下"), QStringLiteral("複  製"),
                               QStringLiteral("貼 上"), QStringLiteral("全 選")};
    return c;
}
inline const QStringList& englishEditMenu()
{
    static const QStringList e{QStringLiteral("Cut"), QStringLiteral("Copy"),
                               QStringLiteral("Paste"), QStringLiteral("Select all")};
    return e;
}

} // namespace memberpos::test
