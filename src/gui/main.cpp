#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korv"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korv " KORV_VERSION));
    window.show();
    return app.exec();
}
