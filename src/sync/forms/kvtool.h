#pragma once
// The settings console `kvtool` ("參數設定管理系統"): a character screen of 20 rows by
// 70 columns in a monospaced CJK font (a Chinese character takes two columns), for the
// installer. The marker file sysinit.exe of the working folder opens it at start, before
// any login, so it first asks for an administrator (or the first-login code while no
// account exists); a wrong answer closes it at once and gives no answer.
//
// Its menu edits one character of a settings string (1-9, A), a saved global by name (B),
// the temp folder (G), tests a link to a SQL Server (J) and switches the page-range
// question on (K); 0 ends it. Every change is saved at once. Escape in an option goes back
// to the menu without saving. The answer (pkeyvalue) is core::kConsoleLeft once its user
// left it after passing the check.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QFont>
#include <QVariantList>

#include <vector>

namespace memberpos::sync::forms {

class Kvtool : public framework::Stdforms {
    Q_OBJECT

public:
    static constexpr int kRows = 20;
    static constexpr int kColumns = 70;

    enum class Step {
        Gate,
        Menu,
        Position,
        Character,
        VariableName,
        VariableValue,
        TempPath,
        LinkFields,
        Closed,
    };

    Kvtool(QWidget* parent, const QVariantList& args);

    Step step() const { return step_; }
    // The field being read (nullptr once closed).
    QLineEdit* field() const;
    // One row of the screen as it shows (fields with their contents), trailing blanks cut.
    QString row(int r) const;
    QString screenText() const;
    QSize cellSize() const { return cell_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Text {
        int row;
        int column;
        QString text;
    };
    struct Field {
        int row;
        int column;
        int shown;
        QLineEdit* edit;
    };

    void clearScreen();
    void say(int row, int column, const QString& text);
    // A field at (row, column) `shown` columns wide holding `initial`; Enter runs `onEnter`.
    QLineEdit* get(int row, int column, int shown, const QString& initial, int maxLength,
                   const std::function<void(QLineEdit*)>& onEnter);
    QPoint cellOrigin() const;
    void placeField(const Field& f) const;
    int columnAfter(int column, const QString& text) const;

    void showGate();
    void checkGate();
    void showMenu();
    void choose(const QString& typed);
    void askPosition(QChar key);
    void askCharacter(QChar key, int position);
    void askVariable();
    void askVariableValue(const QString& name);
    void askTempPath();
    void askLink();
    void runLink();
    void saved(bool ok, const QString& message, const QString& title = {});
    void leave(bool passed);

    QFont font_;
    QSize cell_;
    Step step_ = Step::Gate;
    std::vector<Text> texts_;
    std::vector<Field> fields_;
    QLineEdit* current_ = nullptr;
    bool passed_ = false;
    QStringList link_; // server, database, login while the four link fields are read
};

void registerKvtool();

} // namespace memberpos::sync::forms
