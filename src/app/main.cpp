#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMessageBox::information(nullptr, QStringLiteral("訊息視窗"),
                             QStringLiteral("系統尚未完成,暫時無法登入。"));
    return 0;
}
