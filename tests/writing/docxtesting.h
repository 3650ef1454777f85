#pragma once
// Reading Word documents back with independent readers: python-docx (what it
// sees of paragraphs, runs, tables, pictures, sections and properties, as
// JSON), pandoc (the plain text) and unzip (the package's integrity).

#include "testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace DocxTesting {

// A Python interpreter that has python-docx; empty when there is none.
inline QString pythonWithDocx()
{
    static const QString found = [] {
        for (const QString &candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            const QString program = QStandardPaths::findExecutable(candidate);
            if (program.isEmpty() && !QFile::exists(candidate))
                continue;
            QProcess process;
            process.start(candidate, {QStringLiteral("-c"), QStringLiteral("import docx")});
            if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
                return candidate;
        }
        return QString();
    }();
    return found;
}

// What python-docx reads of the document at path.
inline const char *kReader = R"PY(
import sys, json, docx
from docx.oxml.ns import qn

d = docx.Document(sys.argv[1])

def length(value):
    return None if value is None else int(value)

def run(r):
    color = None
    if r.font.color is not None and r.font.color.type is not None:
        color = str(r.font.color.rgb)
    return {"text": r.text, "bold": bool(r.bold), "italic": bool(r.italic), "underline": bool(r.underline),
            "size": r.font.size.pt if r.font.size is not None else None, "font": r.font.name, "color": color}

# The text of a paragraph, the runs inside links included (python-docx's
# own text leaves them out).
def text(p):
    out = []
    for r in p._p.iter(qn("w:r")):
        for child in r:
            if child.tag == qn("w:t"):
                out.append(child.text or "")
            elif child.tag == qn("w:tab"):
                out.append("\t")
            elif child.tag in (qn("w:br"), qn("w:cr")):
                out.append("\n")
    return "".join(out)

def paragraph(p):
    f = p.paragraph_format
    ppr = p._p.pPr
    outline = None
    numbered = False
    tabs = []
    if ppr is not None:
        o = ppr.find(qn("w:outlineLvl"))
        outline = None if o is None else int(o.get(qn("w:val")))
        numbered = ppr.find(qn("w:numPr")) is not None
        t = ppr.find(qn("w:tabs"))
        if t is not None:
            tabs = [{"val": x.get(qn("w:val")), "leader": x.get(qn("w:leader")), "pos": int(x.get(qn("w:pos")))}
                    for x in t.findall(qn("w:tab"))]
    return {"text": text(p), "style": p.style.name, "align": None if p.alignment is None else int(p.alignment),
            "left": length(f.left_indent), "firstLine": length(f.first_line_indent),
            "pageBreakBefore": bool(f.page_break_before), "outline": outline, "numbered": numbered,
            "tabs": tabs, "runs": [run(r) for r in p.runs]}

def table(t):
    rows = []
    for row in t.rows:
        trpr = row._tr.trPr
        fills = []
        for tc in row._tr.tc_lst:
            shd = None if tc.tcPr is None else tc.tcPr.find(qn("w:shd"))
            fills.append(None if shd is None else shd.get(qn("w:fill")))
        rows.append({"header": trpr is not None and trpr.find(qn("w:tblHeader")) is not None,
                     "cantSplit": trpr is not None and trpr.find(qn("w:cantSplit")) is not None,
                     "cells": [c.text for c in row.cells], "fills": fills})
    return {"cols": [int(c.width) for c in t.columns], "rows": rows}

def part_text(part):
    return "\n".join(p.text for p in part.paragraphs)

body = d.element.body
s = d.sections[0]
out = {
    "paragraphs": [paragraph(p) for p in d.paragraphs],
    "tables": [table(t) for t in d.tables],
    "pictures": [{"width": int(x.width), "height": int(x.height)} for x in d.inline_shapes],
    "core": {"title": d.core_properties.title, "author": d.core_properties.author,
             "subject": d.core_properties.subject},
    "section": {"width": int(s.page_width), "height": int(s.page_height), "orientation": int(s.orientation),
                "left": int(s.left_margin), "right": int(s.right_margin), "top": int(s.top_margin),
                "bottom": int(s.bottom_margin), "headerDistance": int(s.header_distance),
                "footerDistance": int(s.footer_distance),
                "differentFirst": bool(s.different_first_page_header_footer),
                "header": part_text(s.header), "footer": part_text(s.footer),
                "footerXml": s.footer._element.xml,
                "firstHeader": part_text(s.first_page_header), "firstFooter": part_text(s.first_page_footer)},
    "instructions": [t.text for t in body.iter(qn("w:instrText"))],
    "bookmarks": [b.get(qn("w:name")) for b in body.iter(qn("w:bookmarkStart"))],
    "anchors": [h.get(qn("w:anchor")) for h in body.iter(qn("w:hyperlink"))],
}
print(json.dumps(out))
)PY";

// The JSON of kReader for the document at path; an empty object, with the
// reader's complaint in error, when it could not read it.
inline QJsonObject readDocx(const QString &path, QString *error = nullptr)
{
    QProcess process;
    process.start(pythonWithDocx(), {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
    process.waitForFinished(120000);
    const QByteArray out = process.readAllStandardOutput();
    if (error)
        *error = QString::fromUtf8(process.readAllStandardError());
    return QJsonDocument::fromJson(out).object();
}

// The document at path converted by pandoc to plain text (or another of
// its output formats).
inline QString pandocText(const QString &path, const QString &format = QStringLiteral("plain"))
{
    QProcess process;
    process.start(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("docx"), QStringLiteral("-t"),
                                             format, QStringLiteral("--wrap=none"), path});
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// unzip's integrity test of the package: its output when it fails, empty
// when every entry is sound.
inline QString unzipProblems(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
    process.waitForFinished(60000);
    const QString out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
               && out.contains(QStringLiteral("No errors detected"))
           ? QString()
           : out;
}

// One part of the package (via unzip -p; "[" starts a wildcard class for
// unzip, so it is escaped).
inline QByteArray packagePart(const QString &path, const QString &part)
{
    QProcess process;
    process.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QString(part).replace(u'[', QStringLiteral("\\["))});
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

} // namespace DocxTesting

// Ends a test that needs python-docx (Debian package python3-docx).
#define ORV_REQUIRE_PYTHON_DOCX()                                                                  \
    ORV_REQUIRE_INSTALLED(!DocxTesting::pythonWithDocx().isEmpty(), QStringLiteral("python-docx"), \
                          "python3-docx")
