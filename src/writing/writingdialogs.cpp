/*
 * Builds the writing editor's modal dialogs. The paragraph, table-size, table-properties and
 * symbol dialogs are each built on the stack, run with exec, and write to their reference
 * arguments only on acceptance. They share the helpers in the anonymous namespace. The figure
 * dialog lists the catalogue tables that have both row and column choices. Choosing a table
 * refills the rows and columns through tableChosen, and any change rebuilds the preview from
 * Chosen. Aceptar goes to InsertChosen. m_tableIds runs parallel to the entries of m_tables, and
 * m_rowChoices runs parallel to the items of m_rows.
 */
#include "writingdialogs.h"

#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlockFormat>
#include <QTextTableFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Wires Ok to accept and Cancel to reject. A caller that needs Ok to do more first must disconnect
// accepted, as the figure dialog does.
QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// QDoubleSpinBox clamps setValue to the range, so a format value above max is shown, and written
// back on Aceptar, as max.
QDoubleSpinBox *points(QWidget *parent, qreal value, qreal max = 200)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" pt"));
    box->setValue(value);
    return box;
}

// Indexed by combo position: 0 left, 1 centre, 2 right, 3 justify. Left and right carry
// AlignAbsolute so they keep their side in right-to-left text.
const Qt::Alignment kAlignments[] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignHCenter,
                                     Qt::AlignRight | Qt::AlignAbsolute, Qt::AlignJustify};

// The flags are tested in this order, and anything matching none of them, including a format with
// no alignment set (0), maps to 0. For example, AlignRight|AlignAbsolute gives 2.
int alignmentIndex(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return 1;
    if (a & Qt::AlignRight)
        return 2;
    if (a & Qt::AlignJustify)
        return 3;
    return 0;
}

// The item order must match kAlignments, because the dialogs index that array with currentIndex.
QComboBox *alignmentBox(QWidget *parent, Qt::Alignment current)
{
    auto *box = new QComboBox(parent);
    box->addItems({QStringLiteral("Izquierda"), QStringLiteral("Centrado"),
                   QStringLiteral("Derecha"), QStringLiteral("Justificado")});
    box->setCurrentIndex(alignmentIndex(current));
    return box;
}

} // namespace

// On Aceptar all six properties are written, changed or not, so the format ends with explicit
// values. On cancel it is left untouched.
bool TParagraphDialog::Edit(QWidget *parent, QTextBlockFormat &format)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Párrafo"));
    auto *form = new QFormLayout;
    QComboBox *alignment = alignmentBox(&dialog, format.alignment());
    QDoubleSpinBox *left = points(&dialog, format.leftMargin());
    QDoubleSpinBox *right = points(&dialog, format.rightMargin());
    QDoubleSpinBox *first = points(&dialog, format.textIndent());
    QDoubleSpinBox *before = points(&dialog, format.topMargin());
    QDoubleSpinBox *after = points(&dialog, format.bottomMargin());
    form->addRow(QStringLiteral("&Alineación:"), alignment);
    form->addRow(QStringLiteral("Sangría &izquierda:"), left);
    form->addRow(QStringLiteral("Sangría &derecha:"), right);
    form->addRow(QStringLiteral("&Primera línea:"), first);
    form->addRow(QStringLiteral("Espacio &antes:"), before);
    form->addRow(QStringLiteral("Espacio d&espués:"), after);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(okCancel(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // currentIndex is always 0 to 3, since the box has four items and starts at alignmentIndex's
    // result.
    format.setAlignment(kAlignments[alignment->currentIndex()]);
    format.setLeftMargin(left->value());
    format.setRightMargin(right->value());
    format.setTextIndent(first->value());
    format.setTopMargin(before->value());
    format.setBottomMargin(after->value());
    return true;
}

// rows and columns are in-out: they seed the spin boxes, which clamp them to 1..100 and 1..30, and
// they are overwritten only on Aceptar.
bool TTableSizeDialog::Ask(QWidget *parent, int &rows, int &columns)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Insertar tabla"));
    auto *form = new QFormLayout;
    auto *rowBox = new QSpinBox(&dialog);
    rowBox->setRange(1, 100);
    rowBox->setValue(rows);
    auto *colBox = new QSpinBox(&dialog);
    colBox->setRange(1, 30);
    colBox->setValue(columns);
    form->addRow(QStringLiteral("Número de &filas:"), rowBox);
    form->addRow(QStringLiteral("Número de &columnas:"), colBox);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(okCancel(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    rows = rowBox->value();
    columns = colBox->value();
    return true;
}

bool TTablePropertiesDialog::Edit(QWidget *parent, QTextTableFormat &format)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Propiedades de la tabla"));
    auto *form = new QFormLayout;
    QDoubleSpinBox *border = points(&dialog, format.border(), 10);
    QDoubleSpinBox *padding = points(&dialog, format.cellPadding(), 30);
    QDoubleSpinBox *spacing = points(&dialog, format.cellSpacing(), 30);
    auto *width = new QSpinBox(&dialog);
    width->setRange(0, 100);
    width->setSuffix(QStringLiteral(" %"));
    width->setSpecialValueText(QStringLiteral("Automático"));
    // Only a percentage width is shown. For example, 50% shows 50, while a fixed or unset width
    // shows 0, which the box displays as "Automático".
    width->setValue(format.width().type() == QTextLength::PercentageLength
                        ? int(format.width().rawValue())
                        : 0);
    QComboBox *alignment = alignmentBox(&dialog, format.alignment());
    // Drops "Justificado" for tables; indices 0 to 2 still map to the first three kAlignments
    // entries.
    alignment->removeItem(3);
    form->addRow(QStringLiteral("&Borde:"), border);
    form->addRow(QStringLiteral("&Margen de las celdas:"), padding);
    form->addRow(QStringLiteral("&Espacio entre celdas:"), spacing);
    form->addRow(QStringLiteral("&Ancho:"), width);
    form->addRow(QStringLiteral("A&lineación:"), alignment);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(okCancel(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    format.setBorder(border->value());
    // The border style follows the width: 1.5 pt gives a solid border, and 0 gives none.
    format.setBorderStyle(border->value() > 0 ? QTextFrameFormat::BorderStyle_Solid
                                              : QTextFrameFormat::BorderStyle_None);
    format.setCellPadding(padding->value());
    format.setCellSpacing(spacing->value());
    // 0 ("Automático") writes a default-constructed QTextLength; any other value writes a
    // percentage.
    format.setWidth(width->value() > 0 ? QTextLength(QTextLength::PercentageLength, width->value())
                                       : QTextLength());
    format.setAlignment(kAlignments[alignment->currentIndex()]);
    return true;
}

QString TSymbolDialog::Choose(QWidget *parent)
{
    static const QString symbols = QStringLiteral(
        "€$£¥¢©®™§¶°±×÷≈≠≤≥‰%¹²³½¼¾µ•·…–—«»“”‘’¿¡ªºáéíóúüñÁÉÍÓÚÜÑçÇ←→↑↓✓αβΔΣπΩ∞√∑");
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Insertar símbolo"));
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    QString chosen;
    // Button i sits at grid row i / 12 and column i % 12; for example, i = 25 lands at row 2,
    // column 1.
    const int perRow = 12;
    for (int i = 0; i < symbols.size(); ++i) {
        auto *button = new QToolButton(&dialog);
        button->setText(symbols.at(i));
        button->setFixedSize(30, 30);
        // The lambda captures chosen and dialog by reference. Both live in this frame, which exec
        // keeps alive until the dialog closes, and the buttons are the dialog's children.
        QObject::connect(button, &QToolButton::clicked, &dialog, [&, i] {
            chosen = symbols.at(i);
            dialog.accept();
        });
        grid->addWidget(button, i / perRow, i % perRow);
    }
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(grid);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // A click stores its symbol and accepts. Cancelar or closing the window returns a null
    // QString.
    return dialog.exec() == QDialog::Accepted ? chosen : QString();
}

TfrmInsertFigure::TfrmInsertFigure(const TTablasMgr &mgr, QTextEdit *target, QWidget *parent)
    : QDialog(parent), m_mgr(mgr), m_target(target)
{
    setObjectName(QStringLiteral("frmInsertFigure"));
    setWindowTitle(QStringLiteral("Insertar cifra"));
    m_tables = new QComboBox(this);
    m_tables->setObjectName(QStringLiteral("cmbTabla"));
    // Every table of the catalogue that has a figure to offer, whatever its
    // position: tables added to the catalogue later appear by themselves.
    for (int pos = 0; pos < mgr.TableCount(); ++pos) {
        const TResultTable *table = mgr.Table(pos);
        // Tables that are missing or that lack rows or columns are skipped, so every combo entry
        // has both and its identifier sits at the same index of m_tableIds.
        if (!table || FigureField::Rows(*table).isEmpty() || FigureField::Columns(*table).isEmpty())
            continue;
        m_tables->addItem(table->Title);
        m_tableIds.append(table->Id);
    }
    m_rows = new QListWidget(this);
    m_rows->setObjectName(QStringLiteral("lbxFilas"));
    m_rows->setMinimumWidth(330);
    m_columns = new QComboBox(this);
    m_columns->setObjectName(QStringLiteral("cmbColumna"));
    m_suffix = new QComboBox(this);
    m_suffix->setObjectName(QStringLiteral("cmbSufijo"));
    // Item data is the text appended to the figure, with its leading space. The first entry holds
    // an empty string, which Choose's default suffix finds at index 0.
    m_suffix->addItem(QStringLiteral("(ninguno)"), QString());
    m_suffix->addItem(QStringLiteral("€"), QStringLiteral(" €"));
    m_suffix->addItem(QStringLiteral("%"), QStringLiteral(" %"));
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("lblVistaPrevia"));
    QFont big = m_preview->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_preview->setFont(big);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Tabla:"), m_tables);
    form->addRow(QStringLiteral("&Fila:"), m_rows);
    form->addRow(QStringLiteral("&Columna:"), m_columns);
    form->addRow(QStringLiteral("&Añadir:"), m_suffix);
    form->addRow(QStringLiteral("Vista previa:"), m_preview);
    auto *buttons = okCancel(this);
    // Aceptar is rerouted so it runs InsertChosen, which accepts after inserting, instead of
    // closing the dialog directly.
    disconnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmInsertFigure::InsertChosen);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addWidget(buttons);
    resize(560, 480);

    // These are connected only after m_tables is filled, so adding the first table does not call
    // tableChosen. The explicit call below fills the lists for the initial table, and with an
    // empty catalogue it receives -1 and leaves everything empty.
    connect(m_tables, &QComboBox::currentIndexChanged, this, &TfrmInsertFigure::tableChosen);
    connect(m_rows, &QListWidget::currentRowChanged, this, &TfrmInsertFigure::updatePreview);
    connect(m_rows, &QListWidget::itemDoubleClicked, this, &TfrmInsertFigure::InsertChosen);
    connect(m_columns, &QComboBox::currentIndexChanged, this, &TfrmInsertFigure::updatePreview);
    connect(m_suffix, &QComboBox::currentIndexChanged, this, &TfrmInsertFigure::updatePreview);
    tableChosen(m_tables->currentIndex());
}

// The blockers stop each clear, addItem and setCurrentRow from calling updatePreview, so the
// preview is rebuilt once at the end. The table is looked up by identifier, not position.
void TfrmInsertFigure::tableChosen(int index)
{
    const QSignalBlocker rowsBlocked(m_rows);
    const QSignalBlocker columnsBlocked(m_columns);
    m_rows->clear();
    m_columns->clear();
    m_rowChoices.clear();
    const TResultTable *table = index >= 0 && index < m_tableIds.size() ? m_mgr.FindTable(m_tableIds.at(index))
                                                                        : nullptr;
    if (table) {
        m_rowChoices = FigureField::Rows(*table);
        // Repeated captions are told apart by occurrence: Occurrence 0 shows the caption alone,
        // and Occurrence 1 shows "Caption (2)".
        for (const FigureField::RowChoice &row : std::as_const(m_rowChoices))
            m_rows->addItem(row.Occurrence == 0 ? row.Caption
                                                : QStringLiteral("%1 (%2)").arg(row.Caption).arg(row.Occurrence + 1));
        for (const FigureField::ColumnChoice &column : FigureField::Columns(*table))
            m_columns->addItem(column.Caption, column.Column);
        if (m_rows->count() > 0)
            m_rows->setCurrentRow(0);
    }
    updatePreview();
}

// If any part of the choice is out of range, only TableId is set, to -1. The column is the number
// stored as item data, not the combo index.
FigureField::Reference TfrmInsertFigure::Chosen() const
{
    FigureField::Reference ref;
    const int table = m_tables->currentIndex();
    const int row = m_rows->currentRow();
    if (table < 0 || table >= m_tableIds.size() || row < 0 || row >= m_rowChoices.size()
        || m_columns->currentIndex() < 0) {
        ref.TableId = -1;
        return ref;
    }
    ref.TableId = m_tableIds.at(table);
    ref.Row = m_rowChoices.at(row).Caption;
    ref.Occurrence = m_rowChoices.at(row).Occurrence;
    ref.Column = m_columns->currentData().toInt();
    ref.Suffix = m_suffix->currentData().toString();
    return ref;
}

QString TfrmInsertFigure::PreviewText() const
{
    return m_preview->text();
}

// Nothing chosen gives an empty preview. Otherwise the preview shows whatever text Evaluate
// leaves, since its result is not checked here.
void TfrmInsertFigure::updatePreview()
{
    const FigureField::Reference ref = Chosen();
    QString text;
    if (ref.TableId >= 0)
        FigureField::Evaluate(m_mgr, ref, text);
    m_preview->setText(text);
}

// tableChosen is called explicitly because setCurrentIndex emits nothing when the table is already
// current. The row is the first one whose caption matches, so among repeated captions the earliest
// wins. A later false return leaves the table already switched.
bool TfrmInsertFigure::Choose(int tableId, const QString &row, int column, const QString &suffix)
{
    const int table = int(m_tableIds.indexOf(tableId));
    const int suffixIndex = m_suffix->findData(suffix);
    if (table < 0 || suffixIndex < 0)
        return false;
    m_tables->setCurrentIndex(table);
    tableChosen(table);
    int rowIndex = -1;
    for (int i = 0; i < m_rowChoices.size() && rowIndex < 0; ++i)
        if (m_rowChoices.at(i).Caption == row)
            rowIndex = i;
    const int columnIndex = m_columns->findData(column);
    if (rowIndex < 0 || columnIndex < 0)
        return false;
    m_rows->setCurrentRow(rowIndex);
    m_columns->setCurrentIndex(columnIndex);
    m_suffix->setCurrentIndex(suffixIndex);
    updatePreview();
    return true;
}

// The edit block makes replacing the selection and inserting the field one undo step. The dialog
// is accepted even when nothing was inserted because there was no choice, no target, or Evaluate
// failed.
void TfrmInsertFigure::InsertChosen()
{
    const FigureField::Reference ref = Chosen();
    QString text;
    if (ref.TableId >= 0 && m_target && FigureField::Evaluate(m_mgr, ref, text)) {
        QTextCursor cursor = m_target->textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        FigureField::Insert(cursor, ref, text);
        cursor.endEditBlock();
        m_target->setTextCursor(cursor);
    }
    accept();
}
