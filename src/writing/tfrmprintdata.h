#pragma once
// TfrmPrintData: prints what was entered on the current data page as
// bordered tables, one per data table, with a preview, a choice of font and
// colours, and printing.
//
// Section kinds (the Tag of the data page): 1 basic data, 2 prices, 3 sales,
// 4 expenses, 5 staff, 6 investments, 7 financing. The document is built
// once, when the window is first shown (or by Build); "Fuente", "Títulos"
// and "Textos" restyle it without building it again. Reading the data sets
// never leaves them moved: each one's current row and views are restored,
// also on an error.
//
// Uses the shared preview (TPrintPreview) and paginator; 15 mm margins;
// landscape for kinds 2, 3, 5 and 6, portrait otherwise, and the shared
// printer is portrait again when the window goes.

#include "paginator.h"
#include "printpreview.h"
#include "richtextstyles.h"

#include <QTextDocument>

class TField;

class QComboBox;
class QFontComboBox;
class TColorPicker;
class TDataSet;
class Tdtm;

// Text styles of the printout.
enum : int {
    pdNormal = 0,     // cells
    pdHeading = 1,    // section title and headings
    pdSubheading = 2, // column captions and sub-headings
};

class TfrmPrintData : public TPrintPreview {
    Q_OBJECT
public:
    TfrmPrintData(Tdtm &dtm, int kind, const QString &sectionTitle, const QString &applicationTitle,
                  QWidget *mainWindow = nullptr);
    ~TfrmPrintData() override;

    // The text a field prints with: its display text, with money and
    // decimals that have no display format in the Spanish form of the grids.
    static QString PrintedText(const TField &field);

    // Builds the document of the section (see the file comment) and
    // paginates it. Throws EDatabaseError when the plan cannot be read,
    // after restoring the data sets.
    void Build();

    QTextDocument *Document() { return &m_document; }
    TPaginator &Paginator() { return m_paginator; }
    const TTextStyleSheet &StyleSheet() const { return m_sheet; }

    // "Fuente": styles 0–2 take the font family; "Títulos": styles 1 and 2
    // take the colour; "Textos": style 0 takes the colour. The preview is
    // redrawn.
    void SetFontName(const QString &family);
    void SetTitleColor(const QColor &color);
    void SetTextColor(const QColor &color);

    QFontComboBox *FontCombo() const { return m_font; }
    TColorPicker *TitleColorCombo() const { return m_titleColor; }
    TColorPicker *TextColorCombo() const { return m_textColor; }

    // The landscape kinds: 2, 3, 5 and 6.
    static bool Landscape(int kind);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addHeading(QTextCursor &cursor, const QString &text, bool newGroup = true);
    void addTable(QTextCursor &cursor, TDataSet &dataSet, const QStringList &fields);
    void addSection(QTextCursor &cursor);
    void restyle(const QList<int> &styles);

    Tdtm &m_dtm;
    int m_kind;
    QString m_title;
    QTextDocument m_document;
    TPaginator m_paginator;
    TTextStyleSheet m_sheet;
    bool m_built = false;
    QFontComboBox *m_font = nullptr;
    TColorPicker *m_titleColor = nullptr;
    TColorPicker *m_textColor = nullptr;
};
