#include "framework/classlib_more.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/sqlhelpers.h"
#include "framework/errorboundary.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/messages.h"
#include "framework/reportoutput.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "platform/db/view.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace memberpos::framework {

// An empty result means that the file is not in the "jpg" folder of the work directory;
// libraryPicture() relies on this to choose its fallback. The disk is asked on each call, so a
// picture added later is found without a restart.
QString libraryPicturePath(const QString& file)
{
    const QString path = QDir(core::workDir()).filePath(QStringLiteral("jpg/") + file);
    return QFileInfo::exists(path) ? path : QString();
}

QIcon libraryPicture(const QString& file, QStyle::StandardPixmap fallback)
{
    const QString path = libraryPicturePath(file);
    if (!path.isEmpty())
        return QIcon(path);
    return QApplication::style()->standardIcon(fallback);
}

namespace {

// The text is a placeholder for the form to replace. The object name is what lets a form or style
// find the label.
QLabel* captionLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(QStringLiteral("說明"), parent);
    l->setObjectName(name);
    return l;
}

// Rows of a caption and an input.
template <class Input, std::size_t N>
void labelledRows(QFrame* box, std::array<QLabel*, N>& labels, std::array<Input*, N>& inputs,
                  const char* inputName)
{
    // The row count N comes from the arrays in the class, so a control gets more rows by enlarging
    // both arrays together.
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < N; ++i) {
        // Object names count from 1 while the arrays count from 0: index 0 is "Slabel1".
        labels[i] = captionLabel(box, QStringLiteral("Slabel%1").arg(i + 1));
        inputs[i] = new Input(box);
        inputs[i]->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(inputName)).arg(i + 1));
        grid->addWidget(labels[i], int(i), 0);
        grid->addWidget(inputs[i], int(i), 1);
    }
}

} // namespace

// ------------------------------------------------------------------ composite inputs

Dbgetkey::Dbgetkey(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    labelledRows(this, slabel, stextbox, "Stextbox");
}

Db3getkey::Db3getkey(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    labelledRows(this, slabel, stextbox, "Stextbox");
}

Dbfgetkey::Dbfgetkey(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    labelledRows(this, slabel, bgetkey, "Bgetkey");
}

Dbwgetkey::Dbwgetkey(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < scmdbtn.size(); ++i) {
        scmdbtn[i] = new QPushButton(this);
        scmdbtn[i]->setObjectName(QStringLiteral("Scmdbtn%1").arg(i + 1));
        grid->addWidget(scmdbtn[i], 0, int(i));
    }
    slabel1 = captionLabel(this, QStringLiteral("Slabel1"));
    grid->addWidget(slabel1, 1, 0);
    for (std::size_t i = 0; i < stextbox.size(); ++i) {
        stextbox[i] = new Stextbox(this);
        stextbox[i]->setObjectName(QStringLiteral("Stextbox%1").arg(i + 1));
        // Row 0 holds the buttons and row 1 the caption, so the boxes start at row 2, four to a
        // row: index 5 lands in row 3, column 1.
        grid->addWidget(stextbox[i], 2 + int(i) / 4, int(i) % 4);
    }
    // The third box exists but starts hidden, so code can still read and fill it under its usual
    // number.
    stextbox[2]->setVisible(false);
}

Getslider::Getslider(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    auto* row = new QHBoxLayout(this);
    olecontrol1 = new QSlider(Qt::Horizontal, this);
    olecontrol1->setObjectName(QStringLiteral("Olecontrol1"));
    olecontrol1->setRange(0, 100);
    getkey1 = new Getkey(this);
    getkey1->setObjectName(QStringLiteral("Getkey1"));
    getkey1->setCaption(QStringLiteral("目前刻度"));
    row->addWidget(olecontrol1, 1);
    row->addWidget(getkey1);
    // The link runs one way, from slider to text. When input is not allowed the slider still
    // moves, but the shown number stays as it was.
    connect(olecontrol1, &QSlider::valueChanged, this, [this](int value) {
        if (inputAllowed(this))
            getkey1->setText(QString::number(value));
    });
}

// ------------------------------------------------------------------ output choice

Pchoice_p::Pchoice_p(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    auto* box = new QVBoxLayout(this);
    auto* caption = new QLabel(core::text(msg::outputCaption), this);
    box->addWidget(caption);
    devset = new QButtonGroup(this);
    devset->setObjectName(QStringLiteral("devset"));
    const QString options[3] = {core::text(msg::outputPrinter), core::text(msg::outputScreen),
                                core::text(msg::outputFile)};
    auto* choices = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(options[i], this);
        r->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        devset->addButton(r, i + 1);
        choices->addWidget(r);
    }
    devset->button(2)->setChecked(true);
    box->addLayout(choices);
    auto* buttons = new QHBoxLayout;
    goprnbtn = new QPushButton(core::text(msg::outputOk), this);
    goprnbtn->setObjectName(QStringLiteral("goprnbtn"));
    prnsetbtn = new QPushButton(core::text(msg::outputSetup), this);
    prnsetbtn->setObjectName(QStringLiteral("prnsetbtn"));
    exitbtn = new QPushButton(core::text(msg::outputExit), this);
    exitbtn->setObjectName(QStringLiteral("exitbtn"));
    buttons->addWidget(goprnbtn);
    buttons->addWidget(prnsetbtn);
    buttons->addWidget(exitbtn);
    box->addLayout(buttons);
    connect(prnsetbtn, &QPushButton::clicked, this, [this] {
        if (ReportOutput* out = reportOutput())
            out->setupPrinter(window());
    });
    connect(exitbtn, &QPushButton::clicked, this, [this] {
        if (Stdforms* form = formOf(this))
            form->close();
        else
            window()->close();
    });
}

int Pchoice_p::device() const
{
    return devset->checkedId();
}

// ------------------------------------------------------------------ photo panel

namespace {
// The chooser is a static inside the function, so it is built on first use and one copy serves
// every photo panel. The reference lets setFileChooser() replace it.
Getphoto::FileChooser& fileChooser()
{
    static Getphoto::FileChooser chooser = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("請選一張圖形檔:"), {},
                                            QStringLiteral("BMP (*.bmp)"));
    };
    return chooser;
}
} // namespace

// Takes effect for panels that already exist too, since the add button asks for the chooser at
// each click.
void Getphoto::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

QString Getphoto::chooseFile(QWidget* parent)
{
    return fileChooser()(parent);
}

Getphoto::Getphoto(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("getphoto1"));
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::StrongFocus);
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("照片處理"), this));
    photokey = new QLabel(this);
    photokey->setObjectName(QStringLiteral("photokey"));
    photokey->setMinimumSize(120, 120);
    photokey->setFrameShape(QFrame::Panel);
    photokey->setAlignment(Qt::AlignCenter);
    box->addWidget(photokey, 1);
    auto* row = new QHBoxLayout;
    addbtn = new QPushButton(QStringLiteral("新增"), this);
    editbtn = new QPushButton(QStringLiteral("修改"), this);
    zoombtn = new QPushButton(QStringLiteral("放大"), this);
    for (QPushButton* b : {addbtn, editbtn, zoombtn})
        row->addWidget(b);
    box->addLayout(row);
    connect(addbtn, &QPushButton::clicked, this, [this] {
        const QString file = chooseFile(window());
        if (!file.isEmpty() && storePicture(file))
            window()->update();
    });
    connect(editbtn, &QPushButton::clicked, this, [this] {
        openForm(peditform, {pphofield, pphobjname}, window());
    });
    // The buttons follow the form state as it changes, and again whenever the panel
    // takes the focus.
    new FormStateLink(this, [this] { refreshButtons(); });
}

// Refreshes the buttons first and then passes the event on, so the frame's normal focus handling
// still happens.
bool Getphoto::event(QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        refreshButtons();
    return QFrame::event(e);
}

void Getphoto::refreshButtons()
{
    const bool on = inputAllowed(this);
    for (QPushButton* b : {addbtn, editbtn, zoombtn})
        b->setEnabled(on);
}

int Getphoto::pictureField() const
{
    if (!view_ || !view_->hasRow())
        return -1;
    return view_->fieldIndex(pphofield.trimmed().toLower().toStdString());
}

bool Getphoto::holdsPicture() const
{
    const int f = pictureField();
    return f >= 0 && view_->field(f).type == db::FieldType::Memo;
}

bool Getphoto::writeField(const std::string& value)
{
    const int f = pictureField();
    if (f < 0 || !inputAllowed(this))
        return false;
    try {
        view_->setValue(f, value);
    } catch (const db::DbError& e) {
        core::msgbox(errorMessage(e));
        return false;
    }
    showPicture();
    return true;
}

bool Getphoto::storePicture(const QString& file)
{
    if (pictureField() < 0)
        return false;
    if (!holdsPicture())
        return writeField(file.toStdString());
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return writeField(in.readAll().toBase64().toStdString());
}

bool Getphoto::storeImage(const QImage& image)
{
    if (!holdsPicture() || image.isNull())
        return false;
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "BMP"))
        return false;
    return writeField(bytes.toBase64().toStdString());
}

bool Getphoto::removePicture()
{
    return pictureField() >= 0 && writeField({});
}

QImage Getphoto::picture() const
{
    const int f = pictureField();
    if (f < 0)
        return {};
    const QByteArray stored = QByteArray::fromStdString(db::asText(view_->value(f)));
    if (stored.trimmed().isEmpty())
        return {};
    if (holdsPicture())
        return QImage::fromData(QByteArray::fromBase64(stored));
    return QImage(QString::fromUtf8(stored).trimmed());
}

void Getphoto::showPicture()
{
    const QImage image = picture();
    if (image.isNull()) {
        photokey->setPixmap({});
        return;
    }
    photokey->setPixmap(QPixmap::fromImage(image).scaled(photokey->size(), Qt::KeepAspectRatio,
                                                         Qt::SmoothTransformation));
}

// ------------------------------------------------------------------ lending tiles

Gobj::Gobj(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    auto* grid = new QGridLayout(this);
    const char* captions[4] = {"貨號:", "貨名:", "會員:", "有效止日:"};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), i, 0);
        text[size_t(i)] = new QLineEdit(this);
        text[size_t(i)]->setReadOnly(true);
        text[size_t(i)]->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        grid->addWidget(text[size_t(i)], i, 1);
    }
    shape3 = new QFrame(this);
    shape3->setObjectName(QStringLiteral("Shape3"));
    shape3->setFrameShape(QFrame::Box);
    shape3->setMinimumSize(24, 24);
    shape3->setCursor(Qt::PointingHandCursor);
    // A QFrame has no click signal, so its mouse events are caught in eventFilter().
    shape3->installEventFilter(this);
    grid->addWidget(shape3, 0, 2, 4, 1);
    // Without this the window colour that refresh() sets would not be painted.
    setAutoFillBackground(true);
    refresh();
}

// Handles only the left button's release on the small frame and consumes it; everything else goes
// on to the base class.
bool Gobj::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == shape3 && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        clicked();
        return true;
    }
    return QFrame::eventFilter(watched, e);
}

// Redraws the tile from its fields. With pgstatus true the goods are available: solid colour, no
// member. With it false they are lent: clear background, member and end date visible. pshow
// overrides both: clear, no member, and goods boxes only when there is a goods code.
void Gobj::refresh()
{
    text[0]->setText(pgoodno);
    text[1]->setText(pgoodname);
    text[2]->setText(pctmno + QLatin1Char('/') + pctmname);
    text[3]->setText(pbedate);
    const QStringList rgb = prgb.split(QLatin1Char(','));
    // Expects three parts such as "255,200,0"; any other count gives white, and a part that is not
    // a number counts as 0.
    QColor colour = rgb.size() == 3 ? QColor(rgb[0].trimmed().toInt(), rgb[1].trimmed().toInt(),
                                             rgb[2].trimmed().toInt())
                                    : QColor(Qt::white);
    bool opaque = pgstatus;
    bool showGoods = true;
    bool showMember = !pgstatus;
    if (pshow) {
        opaque = false;
        showMember = false;
        showGoods = !pgoodno.trimmed().isEmpty();
    }
    QPalette p = palette();
    // The colour is kept and only its alpha drops to 0, which lets the parent show through.
    if (!opaque)
        colour.setAlpha(0);
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    text[0]->setVisible(showGoods);
    text[1]->setVisible(showGoods);
    text[2]->setVisible(showMember);
    text[3]->setVisible(showMember);
}

namespace {
// The forms answer "F" (false) or "T" (true); anything else leaves the start value.
bool answerFlag(const QString& answer, bool start)
{
    // Removing the dots accepts logical values written as ".T." or ".f." as well as the bare
    // letters.
    const QString a = answer.trimmed().toUpper().remove(QLatin1Char('.'));
    if (a == QLatin1String("T") || a == QLatin1String("TRUE") || a == QLatin1String("1"))
        return true;
    if (a == QLatin1String("F") || a == QLatin1String("FALSE") || a == QLatin1String("0"))
        return false;
    return start;
}
} // namespace

// An available tile opens the lending form, a lent one the return form. The answer is the new
// value of pgstatus, so "F" means now lent and "T" means available again; an unclear answer keeps
// the current state. A tile without a goods code ignores the click.
void Gobj::clicked()
{
    if (pgoodno.trimmed().isEmpty())
        return;
    if (pgstatus) {
        const auto answer = openForm(QStringLiteral("borrowadd"), {pgoodno, pctmno}, window());
        if (!answer)
            return; // no lending form in this program
        if (!answerFlag(*answer, pgstatus)) {
            // The form answers only with a flag, so the borrower is read back from the database.
            // If that fails, the tile keeps its old state entirely rather than showing half a
            // loan.
            const auto b = readBorrower();
            if (!b)
                return;
            pctmno = b->ctmno;
            ptradeno = b->btradeno;
            pbedate = b->bedate;
            pctmname = b->ctmname;
            pgstatus = false;
        }
        if (Stdforms* form = formOf(this))
            form->update();
        refresh();
        return;
    }
    const auto answer =
        openForm(QStringLiteral("retboradd"), {pgoodno, pctmno, ptradeno}, window());
    // No answer means the return form could not be opened; the loan stays as shown.
    if (!answer)
        return;
    if (answerFlag(*answer, pgstatus)) {
        pctmno.clear();
        pctmname.clear();
        ptradeno.clear();
        // Read again after the return, by pgoodno, which therefore must not be cleared with the
        // member fields.
        pgoodname = goodsNameAfterReturn();
        pgstatus = true;
    }
    refresh();
}

// Gives nullopt only when there is no default connection. Goods or a member that cannot be found
// give empty texts instead, and the caller takes those over.
std::optional<Gobj::Borrower> Gobj::readBorrower()
{
    if (!db::hasDefaultConnection())
        return std::nullopt;
    db::Connection& c = db::defaultConnection();
    const db::Value key = pgoodno.trimmed().toStdString();
    auto field = [&](const char* table, const db::Value& k, const char* keyField,
                     const char* name) {
        const auto r = db::getfldnameResult(c, k, table, keyField, name);
        return r.found() ? QString::fromStdString(db::asText(r.value)).trimmed() : QString();
    };
    Borrower b;
    b.ctmno = field("goods", key, "goodno", "ctmno");
    b.btradeno = field("goods", key, "goodno", "btradeno");
    b.bedate = field("goods", key, "goodno", "bedate");
    b.goodname = field("goods", key, "goodno", "goodname");
    // Must come after ctmno has been read from the goods row, because that value is the key here.
    b.ctmname = field("ctm", db::Value(b.ctmno.toStdString()), "ctmno", "ctmname");
    return b;
}

// Reads the same five values as the Gobj version, but through the SQL lookups on st_goods and
// me_meb.
std::optional<Gobj::Borrower> Gobjs::readBorrower()
{
    const db::Value key = pgoodno.trimmed().toStdString();
    Borrower b;
    struct Want {
        QString* into;
        const char* field;
    } wants[] = {{&b.ctmno, "ctmno"},
                 {&b.btradeno, "btradeno"},
                 {&b.bedate, "bedate"},
                 {&b.goodname, "goodname"}};
    for (const Want& w : wants) {
        const auto r =
            core::lookupSqlName(key, QStringLiteral("st_goods"), QStringLiteral("goodno"),
                                QLatin1String(w.field), QLatin1String(w.field));
        // Only a failed or broken connection ends the read, with a message and nullopt so that
        // clicked() changes nothing. A missing row is not treated as a failure.
        if (r.status == core::LookupStatus::Failed || r.status == core::LookupStatus::BrokenOff) {
            core::msgbox(QStringLiteral("S 無法建立通道,請重新進入系統"));
            return std::nullopt;
        }
        *w.into = QString::fromStdString(db::asText(r.value)).trimmed();
    }
    b.ctmname =
        QString::fromStdString(
            db::asText(core::getsqlname(db::Value(b.ctmno.toStdString()), QStringLiteral("me_meb"),
                                        QStringLiteral("ctmno"), QStringLiteral("ctmname"),
                                        QStringLiteral("ctmname"))))
            .trimmed();
    return b;
}

// Fetches the name from st_goods, where the SQL version of the tile keeps its goods.
QString Gobjs::goodsNameAfterReturn()
{
    return QString::fromStdString(
               db::asText(core::getsqlname(db::Value(pgoodno.trimmed().toStdString()),
                                           QStringLiteral("st_goods"), QStringLiteral("goodno"),
                                           QStringLiteral("goodname"), QStringLiteral("goodname"))))
        .trimmed();
}

// ------------------------------------------------------------------ list box

Lbox::Lbox(QWidget* parent) : QListWidget(parent) {}

void Lbox::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    menu.addAction(core::text(msg::menuCut), this, [this] {
        if (QListWidgetItem* item = currentItem()) {
            QGuiApplication::clipboard()->setText(item->text());
            delete takeItem(row(item));
        }
    });
    menu.addAction(core::text(msg::menuCopy), this, [this] {
        if (QListWidgetItem* item = currentItem())
            QGuiApplication::clipboard()->setText(item->text());
    });
    menu.addAction(core::text(msg::menuPaste), this, [this] {
        const QString t = QGuiApplication::clipboard()->text();
        if (!t.isEmpty())
            insertItem(currentRow() < 0 ? count() : currentRow() + 1, t);
    });
    menu.addAction(core::text(msg::menuSelectAll), this, [this] { selectAll(); });
    menu.exec(e->globalPos());
}

// ------------------------------------------------------------------ mail

namespace {
// One program name for all mail buttons. The default carries no path, so it is looked up through
// the PATH.
QString& mailProgram()
{
    static QString program = QStringLiteral("xdg-email");
    return program;
}
} // namespace

void Msmail::setMailProgram(const QString& program)
{
    mailProgram() = program;
}

Msmail::Msmail(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    scmdbtn1 = new QPushButton(core::text(msg::mailButton), this);
    scmdbtn1->setObjectName(QStringLiteral("SCMDBTN1"));
    row->addWidget(scmdbtn1);
    connect(scmdbtn1, &QPushButton::clicked, this, [this] { send(); });
}

bool Msmail::send()
{
    Stdforms* form = formOf(this);
    auto fail = [&](const QString& why) {
        // The mail client could not be reached: the warning box of the library.
        core::msgbox(QStringLiteral("W") + why, core::text(core::msg::titleInfo));
        if (form)
            form->pkeyvalue = QStringLiteral("F");
        return false;
    };
    if (form)
        form->pkeyvalue = QStringLiteral("T");
    // Every part is one argument of its own: nothing of the message reaches a shell.
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), pmaisub.trimmed(),
                     QStringLiteral("--body"), pmailtext};
    if (!pmailattach.trimmed().isEmpty())
        args << QStringLiteral("--attach") << pmailattach.trimmed();
    args << pmailaddr.trimmed();
    QProcess mail;
    mail.start(mailProgram(), args);
    if (!mail.waitForStarted(10000))
        return fail(mail.errorString());
    if (!mail.waitForFinished(60000)) {
        mail.kill();
        mail.waitForFinished(1000);
        return fail(core::text(msg::mailNoAnswer));
    }
    if (mail.exitStatus() != QProcess::NormalExit || mail.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(mail.readAllStandardError()).trimmed();
        return fail(err.isEmpty() ? core::text(msg::mailNotSent) : err);
    }
    core::msgbox(core::text(msg::mailSent));
    return true;
}

} // namespace memberpos::framework
