/*
 * Builds the common frame of the chip-card dialogs and converts point numbers to field text and
 * back. A derived dialog calls addField and addPicture in the order wanted on the screen, then
 * finish once, which closes the picture row, fixes the size and starts the form.
 */
#include "members/chipcard_dialog.h"

#include "core/globals.h"
#include "framework/title_label.h"

#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace memberpos::members {

namespace {
constexpr int kRowHeight = 44;
constexpr int kPictureWidth = 110;
constexpr int kPictureHeight = 64;
} // namespace

ChipDialog::ChipDialog(const QString& name, const core::Message& title, QWidget* parent)
    : Stdforms(name, parent)
{
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(core::text(title));
    QFont f = font();
    f.setPixelSize(18);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 16);
    layout->setSpacing(12);
    auto* label = framework::titleLabel(core::text(title), this, 26);
    layout->addWidget(label);
    fields_ = new QFormLayout;
    fields_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fields_->setHorizontalSpacing(14);
    fields_->setVerticalSpacing(10);
    layout->addLayout(fields_);
    layout->addStretch(1);
    pictures_ = new QHBoxLayout;
    pictures_->setSpacing(16);
    // This stretch pairs with the one finish adds behind the pictures, and together they centre
    // the row. A picture added after finish would stand beyond the second stretch.
    pictures_->addStretch(1);
    layout->addLayout(pictures_);
}

QLineEdit* ChipDialog::addField(const char* name, const core::Message& caption)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMinimumHeight(kRowHeight);
    auto* label = new QLabel(core::text(caption), this);
    label->setBuddy(edit);
    fields_->addRow(label, edit);
    return edit;
}

QPushButton* ChipDialog::addPicture(const char* name, const core::Message& caption,
                                    const QString& picture, std::function<void()> action)
{
    auto* b = new QPushButton(core::text(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(kPictureWidth, kPictureHeight);
    b->setFocusPolicy(Qt::NoFocus);
    const QString file = QDir(core::workDir()).filePath(QStringLiteral("jpg/") + picture);
    if (QFile::exists(file)) {
        b->setIcon(QIcon(file));
        b->setIconSize(QSize(kPictureWidth - 12, kPictureHeight - 30));
    }
    // The action must not be empty: the click calls it untested, and calling an empty
    // std::function throws.
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    pictures_->addWidget(b);
    return b;
}

void ChipDialog::finish(const QVariantList& args)
{
    pictures_->addStretch(1);
    // Measured only now, when the fields and pictures are in. The width never goes below kWidth,
    // while the height follows the contents.
    const QSize hint = sizeHint();
    setFixedSize(std::max(kWidth, hint.width()), hint.height());
    start(args);
}

QString pointsText(const text::Decimal& points)
{
    const auto& g = core::globals();
    // No decimals while the setting is absent.
    const int decimals = g.cqtydec.value_or(0);
    return QString::fromStdString(points.toString(decimals));
}

text::Decimal pointsOf(const QLineEdit* field)
{
    QString t = field->text().trimmed();
    // Grouping commas are removed before parsing, so 1,250 reads as 1250; text that does not parse
    // counts as 0.
    t.remove(u',');
    return text::Decimal::parse(t.toStdString()).value_or(text::Decimal());
}

} // namespace memberpos::members
