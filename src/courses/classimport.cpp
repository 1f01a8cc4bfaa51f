#include "courses/classimport.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "courses/messages.h"
#include "courses/schedule_rules.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "masters/touchform.h"
#include "platform/db/view.h"
#include "platform/text/csv.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace memberpos::courses {

ImportOutcome importLessonFile(db::View& lessons, const QString& path, QChar dateType, int* badLine)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.isFile())
        return ImportOutcome::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImportOutcome::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ImportOutcome::Unreadable;
    const text::CsvRead read = text::readCsv(bytes);
    if (read.badLine != 0) {
        if (badLine)
            *badLine = read.badLine;
        return ImportOutcome::Undecodable;
    }
    std::vector<ImportedLesson> rows;
    rows.reserve(read.records.size());
    for (const text::CsvRecord& r : read.records)
        rows.push_back(convertLesson(r.values, dateType));
    while (!lessons.empty()) {
        lessons.first();
        lessons.remove();
    }
    for (const ImportedLesson& l : rows) {
        lessons.append();
        lessons.setValue("line_no", db::Value{l.lineNo});
        lessons.setValue("datadate", db::Value{l.datadate.isValid()
                                                   ? l.datadate.toString(Qt::ISODate).toStdString()
                                                   : std::string()});
        const std::pair<const char*, const QString*> texts[] = {
            {"btime", &l.btime},     {"etime", &l.etime}, {"goodno", &l.goodno},
            {"salesno", &l.salesno}, {"croom", &l.croom}, {"rem", &l.rem}};
        for (const auto& [field, value] : texts)
            lessons.setValue(field, db::Value{value->toStdString()}, db::Fit::Cut);
        const std::pair<const char*, std::int64_t> numbers[] = {
            {"sub", l.sub},     {"hdkind", l.hdkind}, {"early", l.early},  {"spp", l.spp},
            {"overt", l.overt}, {"udfld1", l.udfld1}, {"udfld2", l.udfld2}};
        for (const auto& [field, value] : numbers)
            lessons.setValue(field, db::Value{value});
    }
    if (!lessons.empty())
        lessons.first();
    return ImportOutcome::Imported;
}

Classimport::Classimport(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("classimport"), parent)
{
    setWindowTitle(core::text(msg::classimportTitle));
    lessons_ = args.value(0).value<db::View*>();
    auto* title = masters::touchDialogHeading(this, core::text(msg::classimportTitle));
    path = new QLineEdit(this);
    path->setObjectName(QStringLiteral("path"));
    path->setMinimumHeight(40);
    browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("browse"));
    browse->setText(QStringLiteral("..."));
    browse->setMinimumSize(48, 40);
    importbtn = new QToolButton(this);
    importbtn->setObjectName(QStringLiteral("importbtn"));
    importbtn->setText(QStringLiteral("匯入資料"));
    importbtn->setMinimumSize(120, 48);
    quitbtn = new QToolButton(this);
    quitbtn->setObjectName(QStringLiteral("quitbtn"));
    quitbtn->setText(QStringLiteral("結束作業"));
    quitbtn->setMinimumSize(120, 48);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(16, 12, 16, 12);
    top->addWidget(title);
    top->addWidget(new QLabel(QStringLiteral("匯入檔案路徑及名稱"), this));
    auto* row = new QHBoxLayout;
    row->addWidget(path, 1);
    row->addWidget(browse);
    top->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(importbtn);
    buttons->addWidget(quitbtn);
    top->addLayout(buttons);
    top->addStretch(1);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // A whole path; the box starts at the temporary folder.
    path->setText(QDir::toNativeSeparators(core::globals()._xtemppath));
    connect(browse, &QToolButton::clicked, this, [this] { chooseFile(); });
    connect(importbtn, &QToolButton::clicked, this, [this] { runImport(); });
    connect(quitbtn, &QToolButton::clicked, this, [this] { reject(); });
    resize(620, 220);
    start();
    setPcondflag(framework::kEditing);
}

void Classimport::chooseFile()
{
    QFileDialog dialog(this, core::text(msg::chooseImportFile), path->text());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, core::text(msg::openButton));
    path->setText(dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                      ? dialog.selectedFiles().front()
                      : QString());
}

void Classimport::runImport()
{
    if (!lessons_)
        return;
    const QString file = path->text().trimmed();
    int badLine = 0;
    switch (importLessonFile(*lessons_, file, core::markChar(core::marks::date_type), &badLine)) {
    case ImportOutcome::Imported:
        accept();
        return;
    case ImportOutcome::Missing:
        core::msgbox(core::text(msg::importFileMissing).arg(file));
        return;
    case ImportOutcome::Unreadable:
        core::msgbox(core::text(msg::importFileUnreadable).arg(file));
        return;
    case ImportOutcome::Undecodable:
        core::msgbox(core::text(msg::importLineUndecodable).arg(file).arg(badLine));
        return;
    }
}

void registerClassimport()
{
    framework::registerFormClass<Classimport>(QStringLiteral("classimport"));
}

} // namespace memberpos::courses
