/*
 * A combo box of named colours. Each item's data is a qint32 colour, converted with
 * WinColorToQColor and QColorToWinColor, and a trailing "Otro color..." entry opens QColorDialog.
 * m_otherIndex tracks that entry as colours are inserted before it. m_shown remembers the index of
 * the last real colour, so cancelling the dialog restores the selection. SetColor adds an unknown
 * colour just above the dialog entry, named by DescribeColor, and user choices are reported
 * through ColorPicked.
 */
#include "colorpicker.h"

#include "tablestyle.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int OtherColor = -2; // item data of "Otro color..."

QIcon swatch(qint32 color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QColor c = WinColorToQColor(color);
    if (c.isValid()) {
        painter.fillRect(pixmap.rect(), c);
    } else {
        painter.fillRect(pixmap.rect(), Qt::white);
        painter.setPen(Qt::red);
        painter.drawLine(0, pixmap.height() - 1, pixmap.width() - 1, 0);
    }
    painter.setPen(Qt::gray);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

qint32 win(int r, int g, int b)
{
    return QColorToWinColor(QColor(r, g, b));
}

} // namespace

TColorPicker::TColorPicker(bool offerTransparent, QWidget *parent) : QComboBox(parent)
{
    if (offerTransparent)
        addColor(QStringLiteral("Transparente"), clNoColor);
    const std::pair<const char *, qint32> named[] = {
        {"Blanco", win(255, 255, 255)},         {"Negro", win(0, 0, 0)},
        {"Gris claro", win(217, 217, 217)},     {"Plata", win(192, 192, 192)},
        {"Gris", win(128, 128, 128)},           {"Azul cielo", win(166, 202, 240)},
        {"Verde dinero", win(192, 220, 192)},   {"Crema", win(255, 251, 240)},
        {"Amarillo claro", win(255, 242, 204)}, {"Naranja claro", win(252, 228, 214)},
        {"Azul claro", win(221, 235, 247)},     {"Verde claro", win(226, 239, 218)},
        {"Azul marino", win(0, 0, 128)},        {"Azul", win(0, 0, 255)},
        {"Verde", win(0, 128, 0)},              {"Granate", win(128, 0, 0)},
        {"Rojo", win(255, 0, 0)},
    };
    for (const auto &[name, color] : named)
        addColor(QString::fromUtf8(name), color);
    addItem(QStringLiteral("Otro color..."), OtherColor);
    // Recorded after the fixed entries, so later insertions through addColor can shift it.
    m_otherIndex = count() - 1;
    connect(this, &QComboBox::activated, this, &TColorPicker::activatedAt);
}

int TColorPicker::addColor(const QString &name, qint32 color, int at)
{
    if (at < 0)
        at = count();
    insertItem(at, swatch(color), name, color);
    // Inserting at or above the dialog entry pushes it down one row: with the entry at 18, an
    // insertion at 18 moves it to 19.
    if (m_otherIndex >= at)
        ++m_otherIndex;
    return at;
}

int TColorPicker::indexOfColor(qint32 color) const
{
    for (int i = 0; i < count(); ++i) {
        // The dialog entry is skipped because its data is a marker, not a colour; with duplicates
        // the first match wins.
        if (i != m_otherIndex && itemData(i).toInt() == color)
            return i;
    }
    return -1;
}

qint32 TColorPicker::Color() const
{
    // A negative m_shown gives clNoColor.
    return m_shown >= 0 ? itemData(m_shown).toInt() : clNoColor;
}

void TColorPicker::SetColor(qint32 color)
{
    int index = indexOfColor(color);
    if (index < 0) {
        // An unknown colour goes just above "Otro color...", with its hex name as tooltip, such as
        // "#1A2B3C".
        index = addColor(DescribeColor(color), color, m_otherIndex);
        setItemData(index, WinColorToQColor(color).name().toUpper(), Qt::ToolTipRole);
    }
    m_shown = index;
    setCurrentIndex(index);
}

QString TColorPicker::DescribeColor(qint32 color)
{
    const QColor c = WinColorToQColor(color);
    if (!c.isValid())
        return QStringLiteral("Transparente");
    const double light = c.lightnessF();
    const auto tone = [light](const QString &name) -> QString {
        if (light >= 0.75)
            return name + QStringLiteral(" muy claro");
        if (light >= 0.6)
            return name + QStringLiteral(" claro");
        if (light < 0.25)
            return name + QStringLiteral(" muy oscuro");
        if (light < 0.4)
            return name + QStringLiteral(" oscuro");
        return name;
    };
    // Weak saturation or extreme lightness counts as grey: lightness 0.5 with saturation 0.05
    // gives "Gris", and lightness 0.98 gives "Blanco".
    if (c.hslSaturationF() < 0.12 || light >= 0.97 || light <= 0.03) {
        if (light >= 0.97)
            return QStringLiteral("Blanco");
        if (light <= 0.03)
            return QStringLiteral("Negro");
        return tone(QStringLiteral("Gris"));
    }
    const int hue = c.hslHue();
    // Dark oranges read as brown: hue 30 with lightness 0.3 gives "Marrón", and below 0.25 gives
    // "Marrón oscuro".
    if (hue >= 15 && hue < 45 && light < 0.45)
        return light < 0.25 ? QStringLiteral("Marrón oscuro") : QStringLiteral("Marrón");
    static const std::pair<int, const char *> families[] = {
        {15, "Rojo"}, {45, "Naranja"}, {70, "Amarillo"}, {165, "Verde"}, {195, "Turquesa"},
        {255, "Azul"}, {290, "Violeta"}, {335, "Rosa"}, {360, "Rojo"},
    };
    // The table holds exclusive upper hue bounds: hue 200 passes 195 and stops at 255, giving
    // "Azul", which tone then qualifies by lightness. Hues below 15 and from 335 both give "Rojo".
    for (const auto &[upTo, name] : families)
        if (hue < upTo)
            return tone(QString::fromUtf8(name));
    return tone(QStringLiteral("Rojo"));
}

void TColorPicker::PickColor(qint32 color)
{
    SetColor(color);
    // Unlike SetColor, this also emits ColorPicked, so listeners react to colours picked from
    // code.
    emit ColorPicked(color);
}

void TColorPicker::activatedAt(int index)
{
    // The dialog starts from the shown colour, or white when it has none. The combo box has
    // already switched to "Otro color...", so cancelling puts back the previously shown index.
    if (index == m_otherIndex) {
        QColor start = WinColorToQColor(Color());
        const QColor chosen = QColorDialog::getColor(start.isValid() ? start : QColor(Qt::white),
                                                     this, QStringLiteral("Color"));
        if (chosen.isValid())
            PickColor(QColorToWinColor(chosen));
        else
            setCurrentIndex(m_shown);
        return;
    }
    // activated also fires when the same item is chosen again, so ColorPicked may repeat the
    // current colour.
    m_shown = index;
    emit ColorPicked(itemData(index).toInt());
}
