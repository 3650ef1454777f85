#pragma once
// QuickHelpLines: the quick-help texts of "AyudaRapida.dat", one per line.
//
// Line N is quick-help number N; line 0 is the text shown for a number the
// file does not have. The file is UTF-8 text (a file that is not valid UTF-8
// is read as Latin-1, the encoding of older copies). When the file cannot be
// read the list holds the single line "Help not available (AyudaRapida.dat)".

#include <QString>
#include <QStringList>

class QuickHelpLines {
public:
    static constexpr const char *kFileName = "AyudaRapida.dat";

    // Reads the file at path; false (and the single fallback line) when it
    // cannot be read.
    bool load(const QString &path);
    void setLines(const QStringList &lines) { m_lines = lines; }
    const QStringList &lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }

    // The text for quick-help number n: empty for n <= 0, line n when the
    // file has it, line 0 otherwise.
    QString text(int n) const;

    static QString fallbackLine();

private:
    QStringList m_lines;
};
