#include "core/formpaths.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace memberpos::core;

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

class FormPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<QDialog>();
        form->setObjectName(QStringLiteral("testform"));
        form->setProperty("pcondflag", 3);
        auto* layout = new QVBoxLayout(form.get());
        save = new QPushButton(QStringLiteral("存檔"), form.get());
        save->setObjectName(QStringLiteral("cmdSave"));
        save->setEnabled(false);
        layout->addWidget(save);
        auto* box = new QGroupBox(form.get());
        box->setObjectName(QStringLiteral("grpMember"));
        auto* inner = new QVBoxLayout(box);
        name = new QLineEdit(box);
        name->setObjectName(QStringLiteral("txtName"));
        inner->addWidget(name);
        layout->addWidget(box);
    }

    std::unique_ptr<QDialog> form;
    QPushButton* save = nullptr;
    QLineEdit* name = nullptr;
};

TEST_F(FormPaths, PropertyValuesBelowTheForm)
{
    form->show();
    for (const QString& ch : {QStringLiteral("王"), QStringLiteral("小"), QStringLiteral("明")})
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, ch, Qt::NoModifier);
    EXPECT_EQ(isSenabled(form.get(), u"cmdSave.Enabled"), QVariant(false));
    save->setEnabled(true);
    EXPECT_EQ(isSenabled(form.get(), u"cmdSave.enabled"), QVariant(true));
    EXPECT_EQ(isSenabled(form.get(), u"grpMember.txtName.Text").toString(), u8("王小明"));
    EXPECT_EQ(isSenabled(form.get(), u"pcondflag").toInt(), 3);
    // Anything missing gives false.
    EXPECT_EQ(isSenabled(form.get(), u"cmdMissing.enabled"), QVariant(false));
    EXPECT_EQ(isSenabled(form.get(), u"grpMissing.txtName.text"), QVariant(false));
    EXPECT_EQ(isSenabled(form.get(), u"cmdSave.nosuchproperty"), QVariant(false));
    EXPECT_EQ(isSenabled(nullptr, u"cmdSave.enabled"), QVariant(false));
}

TEST_F(FormPaths, ActiveFormAndNamedWindows)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(isSenabled(u"cmdSave.enabled"), QVariant(false));

    EXPECT_TRUE(isnullobj(u"testform"));
    EXPECT_TRUE(isnullobj(u"TestForm.cmdSave.enabled"));
    EXPECT_FALSE(isnullobj(u"otherform.cmdSave"));
    EXPECT_FALSE(isnullobj(u""));
    form.reset();
    EXPECT_FALSE(isnullobj(u"testform"));

    QObject held;
    auto resolve = [&held](QStringView n) -> QObject* { return n == u"oHeld" ? &held : nullptr; };
    EXPECT_TRUE(isnullobj(u"oHeld.member", resolve));
    EXPECT_FALSE(isnullobj(u"oOther", resolve));
}

namespace {

class DownArrowCounter : public QObject {
public:
    int downs = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down)
            ++downs;
        return false;
    }
};

} // namespace

TEST_F(FormPaths, EnterMovesOnLikeDownArrowWhileEditing)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    name->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), name);
    struct Case {
        int key;
        int state;
        int downs;
    };
    const Case cases[] = {{13, 1, 1}, {13, 3, 1}, {13, 2, 0}, {13, 0, 0}, {9, 1, 0}, {40, 3, 0}};
    for (const auto& c : cases) {
        DownArrowCounter counter;
        name->installEventFilter(&counter);
        appendkey(c.key, c.state);
        QCoreApplication::processEvents();
        name->removeEventFilter(&counter);
        EXPECT_EQ(counter.downs, c.downs) << "key " << c.key << " state " << c.state;
    }
}
