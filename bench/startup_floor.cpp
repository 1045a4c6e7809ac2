// The floor for start-up: a bare Qt program showing one window with the same
// six controls, built in code, ended after its first paint.
#include "FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Форма 1"));
    window.resize(405, 148);
    QPushButton options(QStringLiteral("Опции"), &window);
    options.setGeometry(16, 16, 97, 25);
    QPushButton about(QStringLiteral("О программе"), &window);
    about.setGeometry(128, 16, 145, 25);
    QPushButton exit(QStringLiteral("Закрыть"), &window);
    exit.setGeometry(288, 16, 97, 25);
    QLabel caption(QStringLiteral("Строка:"), &window);
    caption.move(16, 56);
    QLineEdit field(&window);
    field.setGeometry(16, 80, 377, 21);
    QLabel length(QStringLiteral("Длина строки=0"), &window);
    length.move(16, 112);
    FirstPaint firstPaint(&window, &field, argc, argv);
    window.show();
    return app.exec();
}
