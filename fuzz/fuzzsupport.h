#pragma once
// What both fuzz targets share: a GUI application on the offscreen platform
// (documents lay out text and pictures), created once.

#include <QGuiApplication>

#include <cstdlib>

inline void FuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// Qt's warnings about broken pictures would flood the fuzzer's output.
inline void FuzzQuiet()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}
