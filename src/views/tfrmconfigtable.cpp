/*
 * Builds the table-look dialog over a TfrmTablas page and applies every edit straight to the page
 * through its style setters, so the table behind it updates live. The constructor saves the page's
 * style and modified mark before any signal is connected. reject() writes them back, while
 * accept() keeps the live edits and, with chkTodas checked, copies the dialog's look into every
 * catalogue table's row of tblTableType. Font and text colour are held locally, because the font
 * dialog carries no colour.
 */
#include "tfrmconfigtable.h"

#include "colorpicker.h"
#include "statusreport.h"
#include "tdtm.h"
#include "tfrmtablas.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Designs are read in the initializer, so a throw from ReadTableDesigns ends construction before
// any widget is made.
TfrmConfigTable::TfrmConfigTable(TfrmTablas &frame)
    : QDialog(&frame), m_frame(frame), m_designs(ReadTableDesigns(frame.DesignsFile()))
{
    setObjectName(QStringLiteral("frmConfigTable"));
    setWindowTitle(QStringLiteral("Aspecto de la tabla"));
    buildUi();

    // 1. Remember the look and the modified mark; show them.
    m_saved = frame.CurrentStyle();
    m_savedModified = frame.Dtm().PlanModified();
    // The style is shown before the connections below exist, so these initial settings cannot call
    // back into the frame.
    showStyle(m_saved);
    chkAutoWidth->setChecked(m_saved.AutoWidth);

    for (const TTableDesign &design : m_designs) {
        auto *item = new QListWidgetItem(design.Title, lbxDesign);
        // The design's id rides on the item, but ChooseDesign works from the row, which matches
        // m_designs because items are added in the same order.
        item->setData(Qt::UserRole, design.IdTableDesign);
    }
    lbxDesign->setEnabled(!m_designs.isEmpty());

    // 2. Every change goes to the table at once.
    auto colorTo = [this](TColorPicker *picker, TColorKind kind) {
        // The kind is captured by value, so each picker keeps its own TColorKind.
        connect(picker, &TColorPicker::ColorPicked, this,
                [this, kind](qint32 color) { m_frame.SetStyleColor(kind, color); });
    };
    colorTo(cmbColor, TColorKind::Base);
    colorTo(cmbColorTotal, TColorKind::Total);
    colorTo(cmbColorSubtotal, TColorKind::Subtotal);
    colorTo(cmbBorder, TColorKind::Borders);
    connect(cmbFontColor, &TColorPicker::ColorPicked, this, [this](qint32 color) {
        // Kept here because ChooseFont passes the text colour to SetStyleFont along with the font.
        m_textColor = color;
        m_frame.SetStyleColor(TColorKind::Text, color);
        showFont();
    });
    connect(chkBorder, &QCheckBox::toggled, this, [this](bool on) {
        // The border colour picker is usable only while borders are visible.
        cmbBorder->setEnabled(on);
        m_frame.SetBorders(on);
    });
    connect(chkAutoWidth, &QCheckBox::toggled, this, [this](bool on) { m_frame.SetAutoWidth(on); });
    connect(btnFont, &QPushButton::clicked, this, &TfrmConfigTable::changeFont);
    connect(lbxDesign, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { ChooseDesign(lbxDesign->row(item)); });
}

void TfrmConfigTable::buildUi()
{
    auto *colors = new QGroupBox(QStringLiteral("Colores"));
    auto *colorsForm = new QFormLayout(colors);
    cmbColor = new TColorPicker(true);
    cmbColorTotal = new TColorPicker(true);
    cmbColorSubtotal = new TColorPicker(true);
    colorsForm->addRow(QStringLiteral("Fondo"), cmbColor);
    colorsForm->addRow(QStringLiteral("Totales"), cmbColorTotal);
    colorsForm->addRow(QStringLiteral("Subtotales"), cmbColorSubtotal);

    auto *borders = new QGroupBox(QStringLiteral("Bordes"));
    auto *bordersForm = new QFormLayout(borders);
    chkBorder = new QCheckBox(QStringLiteral("Visibles"));
    cmbBorder = new TColorPicker(false);
    bordersForm->addRow(chkBorder);
    bordersForm->addRow(QStringLiteral("Color"), cmbBorder);

    auto *font = new QGroupBox(QStringLiteral("Fuente"));
    auto *fontForm = new QFormLayout(font);
    lblFont = new QLabel;
    lblFont->setMinimumHeight(28);
    btnFont = new QPushButton(QStringLiteral("Cambiar"));
    cmbFontColor = new TColorPicker(false);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(lblFont, 1);
    fontRow->addWidget(btnFont);
    fontForm->addRow(fontRow);
    fontForm->addRow(QStringLiteral("Color del texto"), cmbFontColor);

    auto *designs = new QGroupBox(QStringLiteral("Diseños predefinidos"));
    auto *designsBox = new QVBoxLayout(designs);
    lbxDesign = new QListWidget;
    lbxDesign->setObjectName(QStringLiteral("lbxDesign"));
    chkAutoWidth = new QCheckBox(QStringLiteral("Ancho automático"));
    designsBox->addWidget(lbxDesign, 1);
    designsBox->addWidget(chkAutoWidth);

    auto *left = new QVBoxLayout;
    left->addWidget(colors);
    left->addWidget(borders);
    left->addWidget(font);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(designs, 1);

    chkTodas = new QCheckBox(QStringLiteral("Aplicar a todas"));
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    QPushButton *help = buttons->addButton(QStringLiteral("Ayuda"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_frame.ShowHelp)
            m_frame.ShowHelp(HelpContext);
    });
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chkTodas);
    bottom->addStretch(1);
    bottom->addWidget(buttons);

    auto *main = new QVBoxLayout(this);
    main->addLayout(columns, 1);
    main->addLayout(bottom);
}

void TfrmConfigTable::showStyle(const TTableStyle &style)
{
    cmbColor->SetColor(style.Color);
    cmbColorTotal->SetColor(style.ColorTotal);
    cmbColorSubtotal->SetColor(style.ColorSubtotal);
    cmbBorder->SetColor(style.ColorBorders);
    {
        // Blocked so that showing a style, also after ChooseDesign, does not fire toggled and call
        // SetBorders again.
        const QSignalBlocker block(chkBorder);
        chkBorder->setChecked(style.Borders);
    }
    cmbBorder->setEnabled(style.Borders);
    m_font = style.QtFont();
    m_textColor = style.ColorText;
    cmbFontColor->SetColor(style.ColorText);
    showFont();
}

void TfrmConfigTable::showFont()
{
    QFont shown = m_font;
    // Only the preview is bounded to 6..16 points: a 24 pt font is drawn at 16 but still labelled
    // 24. A pixel-sized font, whose pointSize is -1, is drawn at 6.
    shown.setPointSize(qBound(6, m_font.pointSize(), 16));
    lblFont->setFont(shown);
    QPalette palette = lblFont->palette();
    const QColor text = WinColorToQColor(m_textColor);
    // An invalid converted colour falls back to black.
    palette.setColor(QPalette::WindowText, text.isValid() ? text : QColor(Qt::black));
    lblFont->setPalette(palette);
    lblFont->setText(m_font.family() + QStringLiteral(", ") + QString::number(m_font.pointSize()));
}

void TfrmConfigTable::changeFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_font, this, QStringLiteral("Fuente"));
    if (ok)
        ChooseFont(font);
}

void TfrmConfigTable::ChooseFont(const QFont &font)
{
    m_font = font;
    // A font without a point size (pointSize -1 or 0) is sent as 8 points.
    m_frame.SetStyleFont(font.family(), font.pointSize() > 0 ? font.pointSize() : 8,
                         font.underline(), font.italic(), font.bold(), m_textColor);
    showFont();
}

void TfrmConfigTable::ChooseDesign(int row)
{
    // Out-of-range rows, such as -1, are ignored.
    if (row < 0 || row >= m_designs.size())
        return;
    // 3. The design's fields go into the style row as they stand.
    const TTableDesign &design = m_designs.at(row);
    // Selects the row so that a programmatic call shows the same state as a click.
    lbxDesign->setCurrentRow(row);
    ApplyTableDesign(design, m_frame.Dtm().tblTableType);
    // The design is written to the data set directly, so the plan is marked modified and the page
    // refreshed here before the resulting style is read back.
    m_frame.Dtm().SetPlanModified(true);
    m_frame.Refresh();
    const TTableStyle style = m_frame.CurrentStyle();
    showStyle(style);
    // Blocked so that showing the design's automatic width does not call SetAutoWidth a second
    // time.
    const QSignalBlocker block(chkAutoWidth);
    chkAutoWidth->setChecked(style.AutoWidth);
}

void TfrmConfigTable::reject()
{
    // 4. Put the look back, and the modified mark when the plan had none.
    m_frame.SetStyle(m_saved);
    // A plan already modified when the dialog opened stays modified, since those earlier changes
    // are not undone.
    if (!m_savedModified)
        m_frame.Dtm().SetPlanModified(false);
    m_frame.Refresh();
    QDialog::reject();
}

void TfrmConfigTable::accept()
{
    // The current table already holds the edits; only the copy to the other tables is added here.
    if (chkTodas->isChecked())
        applyToAll();
    QDialog::accept();
}

void TfrmConfigTable::applyToAll()
{
    // 5. The look of the pickers and the font goes to every table's style
    // row; AutoWidth stays as each table has it.
    IStatusReport &report = m_frame.StatusReport();
    BusyScope busy(report);
    TDataSet &styles = m_frame.Dtm().tblTableType;
    // The look is taken from the widgets and m_font, not from the data set, so it matches what the
    // dialog shows; a size without points becomes 8, as in ChooseFont.
    TTableStyle look;
    look.Color = cmbColor->Color();
    look.ColorTotal = cmbColorTotal->Color();
    look.ColorSubtotal = cmbColorSubtotal->Color();
    look.ColorText = m_textColor;
    look.Font = m_font.family();
    look.Size = m_font.pointSize() > 0 ? m_font.pointSize() : 8;
    look.Bold = m_font.bold();
    look.Italic = m_font.italic();
    look.Underline = m_font.underline();
    look.Borders = chkBorder->isChecked();
    look.ColorBorders = cmbBorder->Color();
    const auto &tables = m_frame.TablasMgr().Tables();
    const int count = int(tables.size());
    for (int i = 0; i < count; ++i) {
        // Progress in percent: with 4 tables it reads 0, 25, 50, 75. With no tables the loop is
        // skipped, so nothing is divided by zero.
        report.SetStatus(i * 100 / count, QStringLiteral("Cambiando diseño de las tablas..."));
        const int id = tables.at(size_t(i))->Id;
        // A table without a style row gets a new one keyed by its id.
        if (styles.Locate(u"IdTableType", id)) {
            styles.Edit();
        } else {
            styles.Append();
            styles.FieldByName(u"IdTableType")->setInteger(id);
        }
        try {
            // AutoWidth, including a null value, is read before WriteRow and restored after it, so
            // each table keeps its own width setting.
            const bool autoWidthNull = styles.FieldByName(u"AutoWidth")->isNull();
            const bool autoWidth = styles.FieldByName(u"AutoWidth")->asBoolean();
            look.WriteRow(styles);
            if (autoWidthNull)
                styles.FieldByName(u"AutoWidth")->setNull();
            else
                styles.FieldByName(u"AutoWidth")->setBoolean(autoWidth);
            styles.Post();
        } catch (...) {
            // On failure the open edit is cancelled and the error passed on. Rows posted earlier
            // in the loop stay written, and the plan is not marked modified.
            styles.Cancel();
            throw;
        }
    }
    m_frame.Dtm().SetPlanModified(true);
    report.SetStatus(0, QStringLiteral("Listo"));
    m_frame.Refresh();
}
