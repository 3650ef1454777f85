// orvalia: the business plan program.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvalia"));
    QTextStream(stderr) << QStringLiteral("Orvalia: la ventana principal aún no existe.\n");
    return 1;
}
