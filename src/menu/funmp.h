#pragma once
// The back-office menu `funmp` ("客戶關係管理"): the administrator's home screen after the
// login. Twenty-three picture tiles open the maintenance forms, reports, settings and
// tools within the user's rights; the search bar finds a member by one typed text; the
// staff panel shows who is logged in (the member panel the member found); the function,
// module and user pages are laid over the tiles by four page buttons.
//
// The tiles' commands come from the tables of commands.h; a form that is not part of the
// program yet opens the placeholder screen under the tile's caption.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "menu/commands.h"
#include "menu/quicksearch.h"

#include <QLabel>
#include <QMap>
#include <QPixmap>
#include <QWidget>

namespace memberpos::menu {

// A cell of the tile grid: a picture (`image1`), a caption (`slabel1`) and a transparent
// tap area over both (`Shape1`). Hidden, none of the three is drawn or reacts.
class MenuTile : public QWidget {
    Q_OBJECT

public:
    MenuTile(const QString& name, QWidget* parent);

    void setPicture(const QString& file); // a file of the pictures folder, or empty
    void setCaption(const QString& caption);
    QString picture() const { return picture_; }
    QString caption() const { return caption_->text(); }
    // Hides the picture and caption but keeps the place (the tap area stays).
    void setFaceShown(bool shown);
    bool faceShown() const { return !caption_->isHidden() || !image_->isHidden(); }
    QAbstractButton* tapArea() const { return tap_; }
    // The four member lines of the member tile.
    void setLines(const QStringList& lines);
    QStringList lines() const;

signals:
    void tapped();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void relayout();
    QString picture_;
    QPixmap pixmap_;
    QLabel* image_;
    QLabel* caption_;
    QLabel* lines_ = nullptr;
    QAbstractButton* tap_;
};

// One of the three pages over the tile area: 24 cells S11 .. S46.
class MenuPage : public QWidget {
    Q_OBJECT

public:
    MenuPage(const QString& name, QWidget* parent);
    MenuTile* cell(int rc) const { return cells_.value(rc); }
    const QMap<int, MenuTile*>& cells() const { return cells_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QMap<int, MenuTile*> cells_;
};

class Funmp : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the screen's width and height.
    Funmp(QWidget* parent, const QVariantList& args);

    enum class Page { Main, Function, Module, User };
    Page pageShown() const { return page_; }

    // The form set's properties.
    int pmainid = 0; // 0: no group chosen yet
    bool pudfpage = false;
    QString pobjname;
    MenuCommand pfun(int slot) const { return pfun_.value(slot); }

    // The member shown (the member panel's number, ten characters), blank when none.
    QString memberNumber() const { return memberNo_; }

    MenuTile* mainTile(int rc) const { return mainTiles_.value(rc); }
    MenuPage* page(Page which) const;
    QLineEdit* searchBox() const { return search_; }
    QWidget* staffPanel() const { return staffPanel_; }
    QWidget* memberPanel() const { return memberPanel_; }

protected:
    void reject() override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildSearchBar();
    void buildPanels();
    void buildTiles();
    void buildPages();
    void buildFooter();
    void applyLayout(int width, int height);
    void writeAnchors();

    // Opens a form by name, or the placeholder under `caption` while it is not built.
    void openTarget(const QString& form, const QVariantList& args, const QString& caption);
    void runCommand(const MenuCommand& command, const QString& caption);
    void tapFixedTile(const TileSpec& tile);
    void closeMenu(bool carryForward);
    void logout() { closeMenu(false); }

    void showPage(Page page);
    void clearSlots(MenuPage* page);
    void tapGroup(Page page, int group);

    void fillStaffPanel();
    void chooseShift();
    void runSearch();
    void showMember(const MemberCard& m);
    void forgetMember();
    void clearMember();
    void openHistory();
    void typeOnKeyboard();
    void adjustProgram();

    int checkmode_ = 1;
    Page page_ = Page::Main;
    QMap<int, MenuCommand> pfun_;
    QString memberNo_ = QString(10, QLatin1Char(' '));
    QPixmap background_;

    QLineEdit* search_ = nullptr;
    QList<QWidget*> barButtons_; // moved together by the narrow layouts
    QWidget* staffPanel_ = nullptr;
    QLabel* staffPhoto_ = nullptr;
    QLineEdit* staffNo_ = nullptr;
    QLineEdit* staffName_ = nullptr;
    QLineEdit* shiftBox_ = nullptr;
    QLineEdit* loginTime_ = nullptr;
    QWidget* memberPanel_ = nullptr;
    QLabel* memberPhoto_ = nullptr;
    QLineEdit* memberNoBox_ = nullptr;
    QLineEdit* memberName_ = nullptr;
    QList<QRadioButton*> sex_;
    QLineEdit* birthday_ = nullptr;
    QLineEdit* mobile_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLineEdit* address_ = nullptr;
    QMap<int, MenuTile*> mainTiles_;
    MenuPage* functionPage_ = nullptr;
    MenuPage* modulePage_ = nullptr;
    MenuPage* userPage_ = nullptr;
    input::PictureButton* userPageButton_ = nullptr;
    QLabel* titleLine_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* credit_ = nullptr;
    input::PictureButton* adjust_ = nullptr;
    // The adjust program offers the user page by enabling this never-shown switch
    // (`ooKey.pudfpage.Enabled = true`): programs reach the form's controls only.
    QWidget* pudfpageSwitch_ = nullptr;
};

} // namespace memberpos::menu
