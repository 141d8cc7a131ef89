// orv-oops TITLE TEXT: shows one message box with an OK button. The fault handler starts it
// from a process of its own, because no box may be shown from inside a signal handler.
// CR, CR LF and LF in TEXT all break lines.
#include <QApplication>
#include <QMessageBox>
#include <QString>

int main(int argc, char** argv) {
    QString title = argc > 1 ? QString::fromUtf8(argv[1]) : QString("Oops...");
    QString text = argc > 2 ? QString::fromUtf8(argv[2]) : QString();
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    int qtArgc = 1;
    char name[] = "orv-oops";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
    return 0;
}
