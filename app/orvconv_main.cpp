// orvconv: the plan converter. Upgrades a plan file written by an older
// version of the program by one file version ("1.0" → "2.0", "2.0" → "3.0");
// plans stored by the old Windows engine are imported first.
//
//   orvconv                          the converter window
//   orvconv --in OLD.orv --out NEW.orv
//                                    the same conversion without a window: the
//                                    status texts on standard output; exit
//                                    status 0 when it ends with "Listo", 1 on
//                                    any error, with the Spanish message on
//                                    standard error, 2 for a wrong command
//                                    line
//   orvconv --help | --version       the usage or the version, exit 0

#include "converterwindow.h"
#include "errors.h"
#include "messages.h"
#include "planconverter.h"
#include "programinfo.h"
#include "qtmessageboxes.h"
#include "statusreport.h"
#include "workingfolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

void setUpApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvalia"));
    UseProgramLocale();
}

void printTo(FILE *stream, const QString &text)
{
    std::fputs((text + u'\n').toUtf8().constData(), stream);
    std::fflush(stream);
}

// The status texts of a batch conversion, one line each as they change.
class PrintedStatus final : public IStatusReport {
public:
    void SetStatusText(const QString &text) override
    {
        if (text != m_last)
            printTo(stdout, text);
        m_last = text;
    }
    void SetProgress(int) override {}
    void SetBusy(bool) override {}

private:
    QString m_last;
};

// Boxes of a batch conversion: the text on standard error.
class PrintedBoxes final : public IMessageBoxes {
public:
    MsgResult show(const QString &text, const QString &, MsgButtons, MsgIcon) override
    {
        printTo(stderr, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        m_shown = true;
        return MsgResult::Ok;
    }
    bool m_shown = false;
};

// The converter's modes, as --help prints them.
QString usageText()
{
    return QStringLiteral(
        "Uso: orvconv [--in PLAN_ANTIGUO.orv --out PLAN_NUEVO.orv]\n"
        "\n"
        "Convierte al formato actual un plan creado con una versión anterior del programa.\n"
        "\n"
        "  orvconv                                  abre la ventana del convertidor\n"
        "  orvconv --in ANTIGUO.orv --out NUEVO.orv convierte el plan sin ventana\n"
        "  orvconv --help                           muestra esta ayuda\n"
        "  orvconv --version                        muestra la versión del programa\n"
        "\n"
        "Sin ventana termina con 0 si la conversión ha acabado, 1 si no ha podido hacerse\n"
        "y 2 si la orden no está bien escrita.");
}

int runBatch(const QString &input, const QString &output)
{
    try {
        WorkingFolder::cleanStale();
        PrintedStatus status;
        PrintedBoxes boxes;
        SetMessageBoxes(&boxes);
        PlanConverter converter(status, PlanConverter::archivePasswordSetting());
        const bool done = converter.convert(input, output);
        SetMessageBoxes(nullptr);
        if (done)
            return 0;
        // A box already said why; otherwise the status and its reason.
        if (!boxes.m_shown)
            printTo(stderr, converter.errorText());
        return 1;
    } catch (const EOrvalia &e) {
        SetMessageBoxes(nullptr);
        printTo(stderr, e.message());
        return 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    if (args == QStringList{QStringLiteral("--help")} || args == QStringList{QStringLiteral("-h")}) {
        printTo(stdout, usageText());
        return 0;
    }
    if (args == QStringList{QStringLiteral("--version")}) {
        printTo(stdout, QStringLiteral("orvconv ") + ProgramVersion());
        return 0;
    }
    if (!args.isEmpty()) {
        const qsizetype in = args.indexOf(QStringLiteral("--in"));
        const qsizetype out = args.indexOf(QStringLiteral("--out"));
        if (args.size() != 4 || in < 0 || out < 0 || in % 2 || out % 2) {
            printTo(stderr, usageText());
            return 2;
        }
        // The chapter texts are laid out with fonts, which need the GUI
        // part of Qt; a batch conversion shows nothing and runs off screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        setUpApplication();
        return runBatch(args.at(in + 1), args.at(out + 1));
    }

    QApplication app(argc, argv);
    setUpApplication();
    try {
        WorkingFolder::cleanStale();
    } catch (const EOrvalia &e) {
        printTo(stderr, e.message());
    }
    QtMessageBoxes boxes;
    SetMessageBoxes(&boxes);
    ConverterWindow window(PlanConverter::archivePasswordSetting());
    window.show();
    const int status = app.exec();
    SetMessageBoxes(nullptr);
    return status;
}
