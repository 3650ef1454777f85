#include "writingdialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlockFormat>
#include <QTextTableFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QDoubleSpinBox *points(QWidget *parent, qreal value, qreal max = 200)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" pt"));
    box->setValue(value);
    return box;
}

const Qt::Alignment kAlignments[] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignHCenter,
                                     Qt::AlignRight | Qt::AlignAbsolute, Qt::AlignJustify};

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

QComboBox *alignmentBox(QWidget *parent, Qt::Alignment current)
{
    auto *box = new QComboBox(parent);
    box->addItems({QStringLiteral("Izquierda"), QStringLiteral("Centrado"),
                   QStringLiteral("Derecha"), QStringLiteral("Justificado")});
    box->setCurrentIndex(alignmentIndex(current));
    return box;
}

} // namespace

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
    format.setAlignment(kAlignments[alignment->currentIndex()]);
    format.setLeftMargin(left->value());
    format.setRightMargin(right->value());
    format.setTextIndent(first->value());
    format.setTopMargin(before->value());
    format.setBottomMargin(after->value());
    return true;
}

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
    width->setValue(format.width().type() == QTextLength::PercentageLength
                        ? int(format.width().rawValue())
                        : 0);
    QComboBox *alignment = alignmentBox(&dialog, format.alignment());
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
    format.setBorderStyle(border->value() > 0 ? QTextFrameFormat::BorderStyle_Solid
                                              : QTextFrameFormat::BorderStyle_None);
    format.setCellPadding(padding->value());
    format.setCellSpacing(spacing->value());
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
    const int perRow = 12;
    for (int i = 0; i < symbols.size(); ++i) {
        auto *button = new QToolButton(&dialog);
        button->setText(symbols.at(i));
        button->setFixedSize(30, 30);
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
    return dialog.exec() == QDialog::Accepted ? chosen : QString();
}
