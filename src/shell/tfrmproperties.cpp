/*
 * The plan properties dialog: three tabs edit the company row, the report fonts, the margins, the
 * header and footer documents and four plan settings. The constructor puts the company row in edit
 * mode, builds the tabs, then loads their values. Confirm commits the field editors and writes the
 * changed settings, margins, documents and the row in one PlanEdit transaction; it closes the
 * dialog only when all of that succeeds. ChangeFont posts a Font row at once, outside that
 * transaction, so cancelling the dialog does not undo a font change. reject cancels the unposted
 * company edits unless Confirm has already closed.
 */
#include "tfrmproperties.h"

#include "colorpicker.h"
#include "documentcodec.h"
#include "errors.h"
#include "fieldeditors.h"
#include "logobox.h"
#include "messages.h"
#include "planedit.h"
#include "plansettings.h"
#include "sqlitedb.h"
#include "tablestyle.h"
#include "tdtm.h"
#include "tfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The order matters: list row r reads and writes Font row IdFont r+1, so "Encabezado y pie de
// página" at row 5 is IdFont 6, HeaderFontId.
const char *const FontNames[] = {"Texto por defecto", "Títulos", "Subtítulo 1", "Subtítulo 2", "Indice",
                                 "Encabezado y pie de página"};
// MarginFields and MarginCaptions pair by index with m_margins and m_storedMargins; every margin
// loop counts to four.
const char *const MarginFields[] = {"MarIzq", "MarDer", "MarSup", "MarInf"};
const char *const MarginCaptions[] = {"Izquierdo", "Derecho", "Superior", "Inferior"};
// The Font row of the page header and footer (text style 5).
constexpr int HeaderFontId = 6;

// The font dialog with a colour list below it: a Font row keeps a colour
// that Qt's font dialog does not offer.
bool chooseFontWithColour(QWidget *parent, TfrmProperties::ReportFont &chosen)
{
    // The dialog lives on the stack and owns its child widgets, so the font and colour are read
    // from them before the function returns.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Fuente"));
    auto *fonts = new QFontDialog(chosen.font, &dialog);
    // NoButtons and Qt::Widget embed the font dialog as a plain child, so only the outer Ok and
    // Cancel buttons end the choice.
    fonts->setOptions(QFontDialog::NoButtons);
    fonts->setWindowFlags(Qt::Widget);
    auto *colour = new TColorPicker(false, &dialog);
    colour->SetColor(QColorToWinColor(chosen.color));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *colourRow = new QFormLayout;
    colourRow->addRow(QStringLiteral("Color:"), colour);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(fonts);
    layout->addLayout(colourRow);
    layout->addWidget(buttons);
    // On Cancel, chosen is left as it was and false tells the caller to write nothing.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen.font = fonts->currentFont();
    chosen.color = WinColorToQColor(colour->Color());
    return true;
}

} // namespace

// Starts from Arial 10 in black and returns that unchanged when the Font table is inactive or has
// no row with this id; an empty name keeps Arial and a size of zero or less keeps 10.
TfrmProperties::ReportFont TfrmProperties::ReadFont(Tdtm &dtm, int id)
{
    ReportFont result{QFont(QStringLiteral("Arial"), 10), Qt::black};
    TDataSet &fonts = dtm.tblFont;
    if (!fonts.Active() || !fonts.Locate(u"IdFont", id))
        return result;
    if (const QString name = fonts.FieldByName(u"Name")->asString(); !name.isEmpty())
        result.font.setFamily(name);
    if (const int size = int(fonts.FieldByName(u"Size")->asInteger()); size > 0)
        result.font.setPointSize(size);
    // A stored colour that converts to an invalid QColor falls back to black.
    const QColor colour = WinColorToQColor(qint32(fonts.FieldByName(u"Color")->asInteger()));
    result.color = colour.isValid() ? colour : QColor(Qt::black);
    // The four style flags are always taken from the row, with no default kept.
    result.font.setBold(fonts.FieldByName(u"Bold")->asBoolean());
    result.font.setItalic(fonts.FieldByName(u"Italic")->asBoolean());
    result.font.setUnderline(fonts.FieldByName(u"Underline")->asBoolean());
    result.font.setStrikeOut(fonts.FieldByName(u"StrikeOut")->asBoolean());
    return result;
}

// The font chooser is held in a member and called through it by ChangeFont, defaulting to the font
// dialog with a colour list.
TfrmProperties::TfrmProperties(Tdtm &dtm, QWidget *parent)
    : QDialog(parent), m_dtm(dtm), m_editors(new FieldEditors(dtm.tblEmpresa, this)),
      m_chooseFont(chooseFontWithColour)
{
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(QStringLiteral("Propiedades del plan"));
    setModal(true);

    // The company row is in edit mode while the dialog is open.
    if (m_dtm.tblEmpresa.State() == TDataSetState::Browse)
        m_dtm.tblEmpresa.Edit();

    // The tabs must be built before the loading below, since they create the editors, the logo
    // box, the margin boxes, the header and footer editors and the font list it fills.
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(companyTab(), QStringLiteral("Empresa"));
    m_tabs->addTab(reportTab(), QStringLiteral("Informe"));
    m_tabs->addTab(designTab(), QStringLiteral("Diseño"));

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnAceptar"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancelar"));
    auto *help = buttons->addButton(QStringLiteral("Ayuda"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnAyuda"));
    // Confirm closes the dialog only when storing succeeds; when it fails the dialog stays open.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmProperties::Confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmProperties::reject);
    // The help topic 5501 opens only when m_openHelp has been set; otherwise the button does
    // nothing.
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_openHelp)
            m_openHelp(5501);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buttons);

    m_editors->load();
    m_logo->load();
    for (int i = 0; i < 4; ++i) {
        // m_storedMargins keeps the stored value even outside 10 to 50, while the spin box clamps
        // it: a stored 5 shows 10, and Confirm writes nothing while the box still shows 10.
        m_storedMargins[i] = int(m_dtm.tblEmpresa.FieldByName(QString::fromLatin1(MarginFields[i]))->asInteger());
        m_margins[i]->setValue(m_storedMargins[i]);
    }
    loadDocument(m_header, QStringLiteral("Encabezado"));
    loadDocument(m_footer, QStringLiteral("Pie"));
    // Runs after the documents are decoded, setting the default font and the typing format at the
    // caret of both editors from Font row 6.
    applyHeaderFont();
    // Called explicitly because the toggled connection fires only if loading changes the box's
    // state.
    enableHeaderEditors();
    // Selecting row 0 emits currentRowChanged, so selectFont shows the first sample at once.
    m_fontList->setCurrentRow(0);
    resize(600, 500);
}

TfrmProperties::~TfrmProperties() = default;

QWidget *TfrmProperties::companyTab()
{
    auto *tab = new QWidget(this);
    auto *grid = new QGridLayout(tab);
    // Each caption goes in the given column with its editor in the next one; the buddy lets a
    // label's mnemonic focus its editor.
    auto add = [&](int row, int column, const QString &caption, QWidget *editor, int span = 1) {
        auto *label = new QLabel(caption, tab);
        label->setBuddy(editor);
        grid->addWidget(label, row, column);
        grid->addWidget(editor, row, column + 1, 1, span);
    };
    add(0, 0, QStringLiteral("Nombre"), m_editors->lineEdit(QStringLiteral("Nombre"), tab), 3);
    add(1, 0, QStringLiteral("Mes"), m_editors->monthList(QStringLiteral("Mes"), tab));
    add(1, 2, QStringLiteral("Año"), m_editors->lineEdit(QStringLiteral("Año"), tab));
    add(2, 0, QStringLiteral("Ciudad"), m_editors->lineEdit(QStringLiteral("Ciudad"), tab), 3);
    const struct {
        const char *field, *caption;
    } rates[] = {{"PagasExtra", "Pagas extra"},        {"SSEmpresa", "Seg. Social"},
                 {"IRPF", "IRPF"},                     {"ImpuestoSociedad", "Imp. sociedades"},
                 {"GastosFinancieros", "Gastos financieros"}, {"IVA", "IVA General"},
                 {"EvoluciónSueldos", "Evol. sueldos"}, {"BeneficioRepartir", "Ben. a repartir"}};
    // Eight rates in two columns of the four-column grid: i = 5 ("IVA") lands on row 3 + 5 / 2 =
    // 5, column (5 % 2) * 2 = 2, so they fill rows 3 to 6.
    for (int i = 0; i < 8; ++i) {
        QLineEdit *edit = m_editors->lineEdit(QString::fromUtf8(rates[i].field), tab);
        edit->setMaximumWidth(110);
        add(3 + i / 2, (i % 2) * 2, QString::fromUtf8(rates[i].caption), edit);
    }
    // The discount rate of "Rentabilidad de la inversión", a plan setting.
    m_discountRate = new QDoubleSpinBox(tab);
    m_discountRate->setObjectName(QStringLiteral("edTasaDescuento"));
    m_discountRate->setRange(0, 100);
    m_discountRate->setDecimals(2);
    m_discountRate->setSuffix(QStringLiteral(" %"));
    m_discountRate->setMaximumWidth(110);
    // The setting holds a fraction and the box shows percent; the default stays when the plan is
    // not connected or the stored value raises EOrvalia.
    m_storedDiscountRate = PlanSettings::kDefaultDiscountRate * 100;
    try {
        if (m_dtm.Connected())
            m_storedDiscountRate = PlanSettings::number(m_dtm.adocMain,
                                                        QString::fromLatin1(PlanSettings::kDiscountRate),
                                                        PlanSettings::kDefaultDiscountRate)
                                   * 100;
    } catch (const EOrvalia &) {
        // A stored rate that is not a number shows the default; the table
        // reports the error itself.
    }
    m_discountRate->setValue(m_storedDiscountRate);
    add(7, 0, QStringLiteral("Tasa de descuento"), m_discountRate);
    // The logo box works on the company row directly and loads its own value in the constructor.
    m_logo = new LogoBox(m_dtm.tblEmpresa, QStringLiteral("&Seleccionar"), QStringLiteral("&Eliminar"), true, tab);
    grid->addWidget(m_logo, 8, 0, 1, 4);
    grid->setRowStretch(8, 1);
    return tab;
}

QWidget *TfrmProperties::reportTab()
{
    auto *tab = new QWidget(this);
    auto *layout = new QVBoxLayout(tab);
    auto *texts = new QFormLayout;
    texts->addRow(QStringLiteral("Título"), m_editors->lineEdit(QStringLiteral("Título"), tab));
    auto *description = m_editors->memoEdit(QStringLiteral("Descripción"), tab);
    description->setMaximumHeight(70);
    texts->addRow(QStringLiteral("Descripción"), description);
    texts->addRow(QStringLiteral("Autor"), m_editors->lineEdit(QStringLiteral("Autor"), tab));
    layout->addLayout(texts);

    auto *fontsRow = new QHBoxLayout;
    auto *fontsBox = new QGroupBox(QStringLiteral("Componentes del informe"), tab);
    auto *fontsLayout = new QVBoxLayout(fontsBox);
    m_fontList = new QListWidget(fontsBox);
    m_fontList->setObjectName(QStringLiteral("lbFuentes"));
    // Items follow FontNames, so a list row equals its Font IdFont minus one.
    for (const char *name : FontNames)
        m_fontList->addItem(QString::fromUtf8(name));
    auto *change = new QPushButton(QStringLiteral("Cambiar tipo de letra"), fontsBox);
    change->setObjectName(QStringLiteral("btnCambiarFuente"));
    fontsLayout->addWidget(m_fontList);
    fontsLayout->addWidget(change);
    // Choosing a row only shows its sample; the button edits the selected row through ChangeFont.
    connect(m_fontList, &QListWidget::currentRowChanged, this, &TfrmProperties::selectFont);
    connect(change, &QPushButton::clicked, this, &TfrmProperties::ChangeFont);
    auto *sampleBox = new QGroupBox(QStringLiteral("Muestra del tipo de letra seleccionado"), tab);
    auto *sampleLayout = new QVBoxLayout(sampleBox);
    m_sample = new QLabel(QStringLiteral("AaBbCcDdEe..."), sampleBox);
    m_sample->setObjectName(QStringLiteral("lblMuestra"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumHeight(60);
    sampleLayout->addWidget(m_sample);
    fontsRow->addWidget(fontsBox, 1);
    fontsRow->addWidget(sampleBox, 1);
    layout->addLayout(fontsRow, 1);

    auto *marginsBox = new QGroupBox(QStringLiteral("Márgenes (en mm.)"), tab);
    auto *margins = new QHBoxLayout(marginsBox);
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QSpinBox(marginsBox);
        // The object names come from the margin fields, such as "spMarIzq".
        m_margins[i]->setObjectName(QStringLiteral("sp") + QLatin1String(MarginFields[i]));
        // Margins are limited to 10 to 50 mm on screen; Confirm keeps a stored value outside that
        // range unless the box is changed.
        m_margins[i]->setRange(10, 50);
        auto *label = new QLabel(QString::fromUtf8(MarginCaptions[i]), marginsBox);
        label->setBuddy(m_margins[i]);
        margins->addWidget(label);
        margins->addWidget(m_margins[i]);
        margins->addSpacing(8);
    }
    margins->addStretch(1);
    layout->addWidget(marginsBox);
    return tab;
}

QWidget *TfrmProperties::designTab()
{
    auto *tab = new QWidget(this);
    auto *layout = new QVBoxLayout(tab);
    // AutoEnc, Indice and Figuras are company fields handled by the field editors, loaded and
    // committed with the rest of the row.
    m_autoHeader = m_editors->checkBox(QStringLiteral("AutoEnc"),
                                       QStringLiteral("Encabezado y pie de página automáticos"), tab);
    layout->addWidget(m_autoHeader);
    layout->addWidget(m_editors->checkBox(QStringLiteral("Indice"), QStringLiteral("Indice de contenidos"), tab));
    layout->addWidget(m_editors->checkBox(QStringLiteral("Figuras"), QStringLiteral("Indice de figuras"), tab));
    // Three options without a column in Empresa: plan settings, written on
    // "Aceptar" only when changed, so that a plan left as it was stays so.
    m_contentsFirst = new QCheckBox(QStringLiteral("Índice al principio"), tab);
    m_contentsFirst->setObjectName(QStringLiteral("chkIndiceAlPrincipio"));
    // Read once when the tab is built; Confirm reads the setting again and compares it with the
    // box.
    m_contentsFirst->setChecked(PlanSettings::flag(m_dtm.adocMain, QString::fromLatin1(PlanSettings::kReportContentsFirst)));
    m_skipEmpty = new QCheckBox(QStringLiteral("Omitir capítulos sin texto"), tab);
    m_skipEmpty->setObjectName(QStringLiteral("chkOmitirCapitulos"));
    m_skipEmpty->setChecked(PlanSettings::flag(m_dtm.adocMain, QString::fromLatin1(PlanSettings::kReportSkipEmptyChapters)));
    layout->addWidget(m_contentsFirst);
    layout->addWidget(m_skipEmpty);
    m_reviewAnnex = new QCheckBox(QStringLiteral("Incluir la revisión del plan como anexo"), tab);
    m_reviewAnnex->setObjectName(QStringLiteral("chkAnexoRevision"));
    m_reviewAnnex->setChecked(PlanSettings::flag(m_dtm.adocMain, QString::fromLatin1(PlanSettings::kReportReviewAnnex)));
    layout->addWidget(m_reviewAnnex);
    // Connected before the editors load, so a loaded AutoEnc value that changes the box also
    // updates the header editors.
    connect(m_autoHeader, &QCheckBox::toggled, this, &TfrmProperties::enableHeaderEditors);
    m_headerLabel = new QLabel(QStringLiteral("Encabezado de página"), tab);
    m_header = new QTextEdit(tab);
    m_header->setObjectName(QStringLiteral("reEncabezado"));
    m_footerLabel = new QLabel(QStringLiteral("Pie de página"), tab);
    m_footer = new QTextEdit(tab);
    m_footer->setObjectName(QStringLiteral("rePie"));
    for (QTextEdit *editor : {m_header, m_footer}) {
        editor->setAcceptRichText(true);
        editor->setMinimumHeight(70);
    }
    layout->addWidget(m_headerLabel);
    layout->addWidget(m_header, 1);
    layout->addWidget(m_footerLabel);
    layout->addWidget(m_footer, 1);
    return tab;
}

void TfrmProperties::loadDocument(QTextEdit *editor, const QString &field)
{
    try {
        // The blob is decoded straight into the editor's document; a decoding error is shown and
        // the editor keeps whatever decoding left.
        DocumentCodec::Decode(m_dtm.tblEmpresa.FieldByName(field)->asBlob(), editor->document());
    } catch (const EDocumentFormat &e) {
        // A damaged header or footer opens empty; the message says why.
        ShowErrorBox(e.message());
    }
    // Cleared after decoding so that Confirm writes a document back only when the user edits it; a
    // damaged field stays as stored otherwise.
    editor->document()->setModified(false);
}

void TfrmProperties::selectFont(int row)
{
    // A negative row means no selection, as while the list is being filled, and is ignored.
    if (row < 0)
        return;
    const ReportFont font = ReadFont(m_dtm, row + 1);
    m_sample->setFont(font.font);
    QPalette palette = m_sample->palette();
    // The sample label paints its text with WindowText, so the row's colour goes into its palette.
    palette.setColor(QPalette::WindowText, font.color);
    m_sample->setPalette(palette);
}

void TfrmProperties::applyHeaderFont()
{
    // Text style 5 of the header and footer: the font of Font row 6, at the
    // caret of both editors.
    const ReportFont font = ReadFont(m_dtm, HeaderFontId);
    QTextCharFormat format;
    // FontPropertiesAll makes every property of the font replace the caret format's, not only
    // those set explicitly on the QFont.
    format.setFont(font.font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(font.color);
    for (QTextEdit *editor : {m_header, m_footer}) {
        // The default font covers text without its own format; the merged format covers what is
        // typed at the caret.
        editor->document()->setDefaultFont(font.font);
        editor->mergeCurrentCharFormat(format);
    }
}

void TfrmProperties::enableHeaderEditors()
{
    // A checked AutoEnc disables both editors and their labels; their text stays and is still
    // stored if it was modified.
    const bool own = !m_autoHeader->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{m_header, m_footer, m_headerLabel, m_footerLabel})
        w->setEnabled(own);
}

void TfrmProperties::ChangeFont()
{
    const int row = m_fontList->currentRow();
    if (row < 0)
        return;
    // The chooser starts from the stored font of the selected row, IdFont row + 1.
    ReportFont font = ReadFont(m_dtm, row + 1);
    if (!m_chooseFont(this, font))
        return;
    TDataSet &fonts = m_dtm.tblFont;
    try {
        // With no row for this id nothing is written, and the sample is not refreshed.
        if (!fonts.Locate(u"IdFont", row + 1))
            return;
        // The row is posted here at once, not in Confirm, so it stays changed even when the dialog
        // is cancelled.
        fonts.Edit();
        fonts.FieldByName(u"Name")->setString(font.font.family());
        fonts.FieldByName(u"Size")->setInteger(font.font.pointSize());
        fonts.FieldByName(u"Color")->setInteger(QColorToWinColor(font.color));
        fonts.FieldByName(u"Bold")->setBoolean(font.font.bold());
        fonts.FieldByName(u"Italic")->setBoolean(font.font.italic());
        fonts.FieldByName(u"Underline")->setBoolean(font.font.underline());
        fonts.FieldByName(u"StrikeOut")->setBoolean(font.font.strikeOut());
        fonts.Post();
    } catch (const EAbort &) {
        // An EAbort cancels the row edit silently; any other EOrvalia cancels it and shows its
        // message.
        fonts.Cancel();
        return;
    } catch (const EOrvalia &e) {
        fonts.Cancel();
        ShowErrorBox(e.message());
        return;
    }
    selectFont(row);
    // Only the header and footer row, list row 5, also restyles the two header editors.
    if (row + 1 == HeaderFontId)
        applyHeaderFont();
}

bool TfrmProperties::Confirm()
{
    // The editors write their values into the company fields first, so the Post below stores them.
    m_editors->commitAll();
    TDataSet &company = m_dtm.tblEmpresa;
    try {
        // The company row and the plan's settings are stored together or not at all.
        PlanEdit transaction(m_dtm.adocMain, QStringLiteral("Propiedades"));
        // Writes a flag and marks the plan modified only when the box differs from the stored
        // setting; a plan left as it was is not marked.
        const auto storeFlag = [&](const char *key, const QCheckBox *box) {
            const QString name = QString::fromLatin1(key);
            if (PlanSettings::flag(m_dtm.adocMain, name) != box->isChecked()) {
                PlanSettings::setFlag(m_dtm.adocMain, name, box->isChecked());
                m_dtm.SetPlanModified(true);
            }
        };
        storeFlag(PlanSettings::kReportContentsFirst, m_contentsFirst);
        storeFlag(PlanSettings::kReportSkipEmptyChapters, m_skipEmpty);
        storeFlag(PlanSettings::kReportReviewAnnex, m_reviewAnnex);
        // The row may be in Browse here, so it is put back into edit mode before any field is set.
        if (company.State() == TDataSetState::Browse)
            company.Edit();
        // A margin is written only when it was changed, so that a stored
        // value outside the fields' range is kept as it is.
        for (int i = 0; i < 4; ++i)
            if (m_margins[i]->value() != qBound(10, m_storedMargins[i], 50))
                company.FieldByName(QString::fromLatin1(MarginFields[i]))->setInteger(m_margins[i]->value());
        // Each document is encoded and stored only when modified since it was loaded.
        if (m_header->document()->isModified())
            company.FieldByName(u"Encabezado")->setBlob(DocumentCodec::Encode(*m_header->document()));
        if (m_footer->document()->isModified())
            company.FieldByName(u"Pie")->setBlob(DocumentCodec::Encode(*m_footer->document()));
        // The row is posted before the discount rate, so a failing Post skips the rate and leaves
        // the dialog open.
        company.Post();
        // The discount rate only when changed, so that a plan whose rate
        // was never touched stays as it was.
        if (m_dtm.Connected() && !qFuzzyCompare(1 + m_discountRate->value(), 1 + m_storedDiscountRate)) {
            PlanSettings::setNumber(m_dtm.adocMain, QString::fromLatin1(PlanSettings::kDiscountRate),
                                    m_discountRate->value() / 100, PlanSettings::kDefaultDiscountRate);
            // Updated before commit, so a retry after a failing commit still sees the new value as
            // stored.
            m_storedDiscountRate = m_discountRate->value();
            m_dtm.SetPlanModified(true);
            m_dtm.MarkTablesStale();
        }
        transaction.commit();
    } catch (const EOrvalia &) {
        // The dialog stays open with what was entered.
        return false;
    }
    // Once m_closing is set, reject leaves the company row alone.
    m_closing = true;
    accept();
    return true;
}

void TfrmProperties::reject()
{
    TDataSet &company = m_dtm.tblEmpresa;
    // Only the unposted edits of the company row are discarded; font rows posted by ChangeFont and
    // plan settings are not touched.
    if (!m_closing && company.State() != TDataSetState::Browse)
        company.Cancel();
    QDialog::reject();
}
