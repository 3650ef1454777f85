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
//                                    standard error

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

    if (!args.isEmpty()) {
        const qsizetype in = args.indexOf(QStringLiteral("--in"));
        const qsizetype out = args.indexOf(QStringLiteral("--out"));
        if (args.size() != 4 || in < 0 || out < 0 || in % 2 || out % 2) {
            printTo(stderr, QStringLiteral("Uso: orvconv [--in PLAN_ANTIGUO.orv --out PLAN_NUEVO.orv]"));
            return 1;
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
