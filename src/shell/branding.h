#pragma once
// Branding: the optional file "Orvidex.ini" beside the program, section
// "main": "splash" (picture shown by the splash window, relative to the
// program folder), "name" (window caption), "logo" (picture of the start
// screen) and "hideweblink" (present: the menu entry of the maker's web site
// is hidden). A missing file or entry changes nothing.

#include <QString>

struct Branding {
    static constexpr const char *kFileName = "Orvidex.ini";

    bool present = false;       // the file exists
    QString splashPath;         // absolute path when "splash" names an existing file
    QString name;               // empty when not given
    QString logoPath;           // as written in the file
    bool hideWebLink = false;

    // Reads programFolder/Orvidex.ini.
    static Branding read(const QString &programFolder);
};
