/*
 * Plain helpers over QString, QDate and double arithmetic; nothing is stored between calls.
 */
#include "textfunctions.h"

QString LeftStr(const QString &text, int n) { return n <= 0 ? QString() : text.left(n); }

QString RightStr(const QString &text, int n) { return n <= 0 ? QString() : text.right(n); }

QString StripAccents(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        switch (c.unicode()) {
        case 0x00E1: c = u'a'; break; // á
        case 0x00E9: c = u'e'; break; // é
        case 0x00ED: c = u'i'; break; // í
        case 0x00F3: c = u'o'; break; // ó
        case 0x00FA: // ú
        case 0x00FB: c = u'u'; break; // û
        default: break;
        }
    }
    return out;
}

int YearOfDate(const QDate &date) { return date.year(); }

// The percentage comes first: AddPercent(10, 200) gives 200 + 200 × 10 / 100 = 220.
double AddPercent(double p, double x) { return x + x * p / 100; }
