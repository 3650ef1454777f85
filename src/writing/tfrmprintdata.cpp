/*
 * Builds a print preview of one section of the plan's input data, chosen by an integer kind, as a
 * generated rich-text document of headings and bordered tables paginated on the printer's page.
 * The document is built once, on first show. The page orientation follows the kind, the section
 * title is written centred, and addSection writes the headings and tables for that kind from the
 * data sets of Tdtm, reading each cell through PrintedText. The toolbar's font and colour choices
 * change the style sheet, and restyle then rewrites every fragment marked with an affected style
 * and repaginates. KeepPosition preserves data-set positions across all this reading.
 */
#include "tfrmprintdata.h"

#include "colorpicker.h"
#include "errors.h"
#include "numberformat.h"
#include "tablestyle.h"
#include "tdataset.h"
#include "tdtm.h"
#include "tfield.h"

#include <QAction>
#include <QApplication>
#include <QFontComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QToolBar>

namespace {

// Keeps a data set where it was: current row remembered and views
// suspended for the life of the scope, also when it is left by an error.
class KeepPosition {
public:
    // The bookmark is taken before DisableControls, so it records the row the views were showing.
    explicit KeepPosition(TDataSet &dataSet) : m_dataSet(dataSet), m_bookmark(dataSet.GetBookmark())
    {
        m_dataSet.DisableControls();
    }
    ~KeepPosition()
    {
        // The return to the row is skipped when no bookmark was taken or the row is gone. A
        // failure in GotoBookmark is swallowed, since a destructor must not throw, and
        // EnableControls runs in every case so views are never left suspended.
        try {
            if (!m_bookmark.isNull() && m_dataSet.BookmarkValid(m_bookmark))
                m_dataSet.GotoBookmark(m_bookmark);
        } catch (...) {
        }
        m_dataSet.EnableControls();
    }
    KeepPosition(const KeepPosition &) = delete;
    KeepPosition &operator=(const KeepPosition &) = delete;

private:
    TDataSet &m_dataSet;
    TBookmark m_bookmark;
};

QStringList monthFields()
{
    QStringList fields;
    // Names Mes1 through Mes12, in month order, for the twelve monthly columns.
    for (int m = 1; m <= 12; ++m)
        fields << QStringLiteral("Mes%1").arg(m);
    return fields;
}

// Cell padding of the printed tables, in document pixels.
constexpr double kCellPadding = 3;

} // namespace

QString TfrmPrintData::PrintedText(const TField &field)
{
    // Amounts and decimals without a display format of their own are written
    // as the grids show them: money with two decimals, other decimals with
    // those they have, grouped by thousands ("1.250,50", "0,9").
    if (!field.isNull() && field.fieldKind() == TFieldKind::Data && field.displayFormat().isEmpty()) {
        if (field.dataType() == TFieldType::Money)
            return FormatNumberMask(field.asMoney(), QStringLiteral("#,##0.00"));
        if (field.dataType() == TFieldType::Double)
            return FormatNumberMask(field.asFloat(), QStringLiteral("#,##0.##########"));
    }
    // Null fields, non-data fields, fields with their own display format and all other types print
    // as the field itself displays them.
    return field.displayText();
}

TfrmPrintData::TfrmPrintData(Tdtm &dtm, int kind, const QString &sectionTitle,
                             const QString &applicationTitle, QWidget *mainWindow)
    : TPrintPreview(mainWindow), m_dtm(dtm), m_kind(kind), m_title(sectionTitle), m_paginator(&m_document)
{
    setObjectName(QStringLiteral("frmPrintData"));
    setWindowTitle(applicationTitle + QStringLiteral(" - ") + sectionTitle);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    if (mainWindow)
        PlaceOver(mainWindow);
    // The preview's pages come from m_paginator, which lays out m_document.
    SetPaginator(&m_paginator);

    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(10);
    QFont bold = arial;
    bold.setBold(true);
    QFont heading = bold;
    heading.setPointSize(12);
    // Text styles are read by index elsewhere in this file (TextStyles.at(pdNormal),
    // TextStyles[style]), so the order of these entries matters. They start as black Arial 10 with
    // a 12-point bold heading and a bold subheading.
    m_sheet.TextStyles = {{QStringLiteral("Normal text"), arial, Qt::black},
                          {QStringLiteral("Heading"), heading, Qt::black},
                          {QStringLiteral("Subheading"), bold, Qt::black},
                          {QStringLiteral("Keywords"), arial, Qt::black},
                          {QStringLiteral("Jump 1"), arial, Qt::black},
                          {QStringLiteral("Jump 2"), arial, Qt::black}};
    m_sheet.ParaStyles = {{QStringLiteral("Paragraph Style"), Qt::AlignLeft, false},
                          {QStringLiteral("Centered"), Qt::AlignHCenter, false},
                          {QStringLiteral("Right"), Qt::AlignRight, false}};

    // The printed title is the company's Título when tblEmpresa is open and has a row, otherwise
    // empty. The preview closes after printing.
    connect(CommandAction(cmdPrint), &QAction::triggered, this, [this] {
        const QString title = m_dtm.tblEmpresa.Active() && !m_dtm.tblEmpresa.IsEmpty()
            ? m_dtm.tblEmpresa.FieldByName(u"Título")->asString()
            : QString();
        PrintWithDialog(title);
        accept();
    });
    AddToToolBar({cmdPrior, cmdNext, -1, cmdZoomOut, cmdZoomIn, cmdPageWidth, cmdWholePage, -1, cmdSetup,
                  cmdPrint, cmdClose, -1});
    m_font = new QFontComboBox(this);
    m_font->setObjectName(QStringLiteral("cmbFuente"));
    m_font->setToolTip(QStringLiteral("Fuente para el texto"));
    m_font->setCurrentFont(arial);
    m_titleColor = new TColorPicker(false, this);
    m_titleColor->setObjectName(QStringLiteral("cmbTitulos"));
    m_titleColor->setToolTip(QStringLiteral("Color para los títulos"));
    m_titleColor->SetColor(0);
    m_textColor = new TColorPicker(false, this);
    m_textColor->setObjectName(QStringLiteral("cmbTextos"));
    m_textColor->setToolTip(QStringLiteral("Color para el resto del texto"));
    m_textColor->SetColor(0);
    ToolBar()->addWidget(new QLabel(QStringLiteral(" Fuente "), this));
    ToolBar()->addWidget(m_font);
    ToolBar()->addWidget(new QLabel(QStringLiteral(" Títulos "), this));
    ToolBar()->addWidget(m_titleColor);
    ToolBar()->addWidget(new QLabel(QStringLiteral(" Textos "), this));
    ToolBar()->addWidget(m_textColor);
    connect(m_font, &QFontComboBox::currentFontChanged, this,
            [this](const QFont &font) { SetFontName(font.family()); });
    connect(m_titleColor, &TColorPicker::ColorPicked, this,
            [this](qint32 color) { SetTitleColor(WinColorToQColor(color)); });
    connect(m_textColor, &TColorPicker::ColorPicked, this,
            [this](qint32 color) { SetTextColor(WinColorToQColor(color)); });
    // One panel: the page.
    ZoomPanel()->hide();
    StatePanel()->hide();
}

TfrmPrintData::~TfrmPrintData()
{
    // Undoes the landscape orientation that Build may have set on Printer().
    Printer().setPageOrientation(QPageLayout::Portrait);
}

bool TfrmPrintData::Landscape(int kind)
{
    // Landscape is used for kinds 2, 3, 5 and 6. Kind 3, for example, prints the product, the
    // optional price dimension and twelve month columns.
    return kind == 2 || kind == 3 || kind == 5 || kind == 6;
}

void TfrmPrintData::showEvent(QShowEvent *event)
{
    // The document is built only on the first show. Later shows reuse it, and font and colour
    // changes restyle it in place.
    if (!m_built)
        Build();
    TPrintPreview::showEvent(event);
}

void TfrmPrintData::Build()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the normal cursor on every exit from Build, including an exception while building.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The orientation is set before the page size and orientation are read back, so the 15 mm
    // margins apply to the page as it will be printed.
    Printer().setPageOrientation(Landscape(m_kind) ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPageLayout layout(Printer().pageLayout().pageSize(), Printer().pageLayout().orientation(),
                       QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    m_paginator.SetPageLayout(layout);
    // Layout is suspended while the whole document is written, and pagination runs once at the
    // end.
    m_paginator.SuspendLayout();
    m_document.clear();
    m_document.setDefaultFont(m_sheet.TextStyles.at(pdNormal).Font);
    QTextCursor cursor(&m_document);
    // The section title is centred in the heading style; the next block switches to the normal
    // paragraph and text style for what follows.
    cursor.setBlockFormat(m_sheet.BlockFormat(psCentered));
    cursor.insertText(m_title, m_sheet.CharFormat(pdHeading));
    cursor.insertBlock(m_sheet.BlockFormat(psNormal), m_sheet.CharFormat(pdNormal));
    addSection(cursor);
    m_paginator.Paginate();
    m_built = true;
    FitWholePage();
    RefreshPages();
}

void TfrmPrintData::addHeading(QTextCursor &cursor, const QString &text, bool newGroup)
{
    const QTextBlockFormat centred = m_sheet.BlockFormat(psCentered);
    const QTextCharFormat heading = m_sheet.CharFormat(pdHeading);
    // With newGroup, an extra empty centred block separates this heading from what precedes it; an
    // empty block always follows the heading text.
    if (newGroup)
        cursor.insertBlock(centred, heading);
    cursor.insertBlock(centred, heading);
    cursor.insertText(text, heading);
    cursor.insertBlock(centred, heading);
}

void TfrmPrintData::addSection(QTextCursor &cursor)
{
    switch (m_kind) {
    case 1: {
        const QStringList valued = {QStringLiteral("Nombre"), QStringLiteral("Valor"), QStringLiteral("VarAnual")};
        const QStringList named = {QStringLiteral("Nombre")};
        addHeading(cursor, QStringLiteral("SEGMENTOS"));
        addTable(cursor, m_dtm.tblSegmento, valued);
        addHeading(cursor, QStringLiteral("CANALES"));
        addTable(cursor, m_dtm.tblCanal, named);
        addHeading(cursor, QStringLiteral("PRODUCTOS"));
        addTable(cursor, m_dtm.tblProducto, valued);
        addHeading(cursor, QStringLiteral("ZONAS"));
        addTable(cursor, m_dtm.tblZona, named);
        break;
    }
    case 2: {
        // An empty dimension means prices are per product only, so neither the heading nor the
        // dimension column is written.
        const QString dimension = m_dtm.PriceDimensionTable();
        QStringList fields = {QStringLiteral("Producto")};
        if (!dimension.isEmpty()) {
            addHeading(cursor, QStringLiteral("Precios de compra y venta por %1").arg(m_dtm.PriceDimensionCaption()));
            fields << dimension;
        }
        fields << QStringLiteral("Compra") << QStringLiteral("Venta") << QStringLiteral("IVA")
               << QStringLiteral("StockInicial") << QStringLiteral("PeriodoPago")
               << QStringLiteral("PeriodoCobro") << QStringLiteral("PerMedAlmacen");
        addTable(cursor, m_dtm.tblPrecio, fields);
        break;
    }
    case 3: {
        const QString dimension = m_dtm.PriceDimensionTable();
        QStringList fields = {QStringLiteral("Producto")};
        if (!dimension.isEmpty())
            fields << dimension;
        addTable(cursor, m_dtm.tblVenta, fields + monthFields());
        break;
    }
    case 4:
        addTable(cursor, m_dtm.tblGasto,
                 {QStringLiteral("Nombre"), QStringLiteral("Grupo"), QStringLiteral("Importe"), QStringLiteral("IVA"),
                  QStringLiteral("PlazoPago"), QStringLiteral("Periodicidad")});
        break;
    case 5: {
        TDataSet &departments = m_dtm.tblDepartamento;
        // Keeps the department row across the loop, while each addTable below keeps its own data
        // set's position. The three tables are written once for each department, under its name in
        // capitals.
        KeepPosition keep(departments);
        for (departments.First(); !departments.Eof(); departments.Next()) {
            addHeading(cursor, QStringLiteral("DEPARTAMENTO: %1")
                                   .arg(departments.FieldByName(u"Nombre")->asString().toUpper()));
            addHeading(cursor, QStringLiteral("Posiciones"), false);
            addTable(cursor, m_dtm.tblPosicion, {QStringLiteral("Nombre"), QStringLiteral("SueldoBruto")});
            addHeading(cursor, QStringLiteral("Evolución personal"));
            addTable(cursor, m_dtm.tblEvolPersonal, {QStringLiteral("Año"), QStringLiteral("Porcentaje")});
            addHeading(cursor, QStringLiteral("Personal mensual por posición"));
            addTable(cursor, m_dtm.tblPersonal, QStringList{QStringLiteral("Posición")} + monthFields());
        }
        break;
    }
    case 6:
        addTable(cursor, m_dtm.tblInversion,
                 {QStringLiteral("Concepto"), QStringLiteral("Importe"), QStringLiteral("IVA"),
                  QStringLiteral("Amortización"), QStringLiteral("Mes"), QStringLiteral("FormaPago"),
                  QStringLiteral("TipoInversión")});
        break;
    case 7:
        addTable(cursor, m_dtm.tblFinanciacion,
                 {QStringLiteral("Concepto"), QStringLiteral("Tipo"), QStringLiteral("Importe"), QStringLiteral("Mes"),
                  QStringLiteral("Plazo"), QStringLiteral("Interés"), QStringLiteral("Cuota")});
        break;
    default:
        break;
    }
}

void TfrmPrintData::addTable(QTextCursor &cursor, TDataSet &dataSet, const QStringList &names)
{
    // The data set's row and views are restored when the table is done.
    KeepPosition keep(dataSet);
    QList<TField *> fields;
    for (const QString &name : names)
        fields << dataSet.FieldByName(name);
    const int columns = int(fields.size());
    // One extra row holds the captions, and it is also set as the table's header row.
    const int rows = dataSet.RecordCount() + 1;

    // Preferred widths: one and a half times the widest text of each column
    // in the window's font.
    const QFontMetrics metrics(font());
    QList<int> widths(columns, 0);
    // A column's preferred width is its widest text, caption or value, plus half of it: a 40-pixel
    // text asks for 60.
    const auto prefer = [&](int column, const QString &text) {
        const int width = metrics.horizontalAdvance(text);
        widths[column] = qMax(widths[column], width + width / 2);
    };
    QList<QStringList> texts;
    QStringList captions;
    for (int c = 0; c < columns; ++c) {
        captions << fields.at(c)->displayLabel();
        prefer(c, captions.last());
    }
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        QStringList row;
        for (int c = 0; c < columns; ++c) {
            row << PrintedText(*fields.at(c));
            prefer(c, row.last());
        }
        texts << row;
    }

    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderBrush(Qt::black);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(kCellPadding);
    // The caption row is repeated at the top of every page the table spans.
    format.setHeaderRowCount(1);
    // Columns as wide as they prefer; shares of the page when that is too
    // wide for it.
    const double available = m_paginator.ContentSize().width();
    double total = 0;
    for (int width : widths)
        total += width + 2 * kCellPadding + 1;
    QList<QTextLength> constraints;
    for (int width : widths)
        constraints << (total <= available
                            ? QTextLength(QTextLength::FixedLength, width + 2 * kCellPadding)
                            : QTextLength(QTextLength::PercentageLength, 100.0 * (width + 2 * kCellPadding + 1) / total));
    format.setColumnWidthConstraints(constraints);
    format.setAlignment(Qt::AlignHCenter);

    // Tables are always appended at the end of the document, wherever the cursor was.
    cursor.movePosition(QTextCursor::End);
    QTextTable *table = cursor.insertTable(rows, columns, format);
    const auto fill = [&](int row, int column, const QString &text, int style) {
        QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
        cell.setBlockFormat(m_sheet.BlockFormat(psNormal));
        // The block character format is set too, so the cell of an empty value also carries the
        // style.
        cell.setBlockCharFormat(m_sheet.CharFormat(style));
        cell.insertText(text, m_sheet.CharFormat(style));
    };
    // Captions take the subheading style, so SetFontName and SetTitleColor reach them; values take
    // the normal style.
    for (int c = 0; c < columns; ++c)
        fill(0, c, captions.at(c), pdSubheading);
    for (int r = 0; r < texts.size(); ++r)
        for (int c = 0; c < columns; ++c)
            fill(r + 1, c, texts.at(r).at(c), pdNormal);
    // Leaves the cursor after the table, so the next heading or table follows it.
    cursor.movePosition(QTextCursor::End);
}

void TfrmPrintData::restyle(const QList<int> &styles)
{
    // Every fragment written in one of the styles takes the style's format;
    // the ranges are gathered first, as merging formats joins fragments.
    struct Range {
        int from, to, style;
    };
    QList<Range> ranges;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat current = fragment.charFormat();
            // Fragments without the style property are read as style -1; a fragment is collected
            // only when its style is one of those asked for.
            const int style = current.hasProperty(RichText::TextStyleProperty)
                ? current.intProperty(RichText::TextStyleProperty) : -1;
            if (styles.contains(style))
                ranges.append({fragment.position(), fragment.position() + fragment.length(), style});
        }
    }
    QTextCursor cursor(&m_document);
    cursor.beginEditBlock();
    for (const Range &range : ranges) {
        cursor.setPosition(range.from);
        cursor.setPosition(range.to, QTextCursor::KeepAnchor);
        // mergeCharFormat overrides only the properties the style's format sets and keeps the
        // fragment's other character properties.
        cursor.mergeCharFormat(m_sheet.CharFormat(range.style));
    }
    cursor.endEditBlock();
    // A new font changes text sizes, so the pages are recomputed before the preview is refreshed.
    m_paginator.Paginate();
    RefreshPages();
}

void TfrmPrintData::SetFontName(const QString &family)
{
    // Only the family changes; the sizes and weights of the three styles stay as they are.
    for (int style : {pdNormal, pdHeading, pdSubheading})
        m_sheet.TextStyles[style].Font.setFamily(family);
    restyle({pdNormal, pdHeading, pdSubheading});
}

void TfrmPrintData::SetTitleColor(const QColor &color)
{
    // Headings and the table captions, which use the subheading style, take the title colour.
    for (int style : {pdHeading, pdSubheading})
        m_sheet.TextStyles[style].Color = color;
    restyle({pdHeading, pdSubheading});
}

void TfrmPrintData::SetTextColor(const QColor &color)
{
    m_sheet.TextStyles[pdNormal].Color = color;
    restyle({pdNormal});
}
