#pragma once
// The split form `sptable`: the parts a table is split into, each with its number and its
// place on the map. It opens with the main table's number, area and key and the main
// table's place, allowed minutes and print mark, and offers the main table's place cut
// into equal parts side by side, the main table first; the user changes the count, the
// numbers and the places. Its answer is the parts (splitPartsAnswer); none when the user
// gives the split up.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <vector>

namespace memberpos::ordering {

struct SplitPart {
    QString tableno;
    double top = 0, left = 0, width = 0, height = 0;
    double tbpamt = 0;
    long long usetime = 0; // the main table's row only
    long long prncond = 0;
};

QString splitPartsAnswer(const std::vector<SplitPart>& parts);
// The parts of an answer; none for an empty or unreadable one.
std::vector<SplitPart> splitParts(const QString& answer);
// A place cut into `count` equal parts side by side, numbered the main table's number and
// then the number with "-1", "-2" ...
std::vector<SplitPart> equalParts(const QString& tableno, double top, double left, double width,
                                  double height, int count);

class Sptable : public framework::Stdforms {
    Q_OBJECT
public:
    // args: number, area, key, top, left, width, height, allowed minutes, print mark.
    explicit Sptable(QWidget* parent = nullptr, const QVariantList& args = {});

    QLabel* title = nullptr;
    QLabel* count = nullptr;
    QPushButton* lessbtn = nullptr;
    QPushButton* morebtn = nullptr;
    QTableWidget* parts = nullptr;
    QPushButton* okbtn = nullptr;
    QPushButton* cancelbtn = nullptr;

private:
    void fill(int n);
    void confirm();

    QString tableno_;
    double top_ = 0, left_ = 0, width_ = 0, height_ = 0;
    long long usetime_ = 0, prncond_ = 0;
    int count_ = 2;
};

void registerSptable();

} // namespace memberpos::ordering
