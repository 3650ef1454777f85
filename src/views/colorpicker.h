#pragma once
// TColorPicker: a drop-down list of colours with swatches, for the table and
// chart style dialogs. Offers "Transparente" when asked to, a set of named
// colours, any other colour already chosen, and "Otro color..." which opens
// the colour dialog. Values are Windows colour values (tablestyle.h).

#include <QComboBox>

class TColorPicker : public QComboBox {
    Q_OBJECT
public:
    explicit TColorPicker(bool offerTransparent, QWidget *parent = nullptr);

    // The colour shown (clNoColor for "Transparente").
    qint32 Color() const;
    // Shows the colour without emitting ColorPicked; a colour not in the
    // list is added to it.
    void SetColor(qint32 color);
    // The name of a colour outside the named ones, made from its hue and
    // lightness ("Verde muy claro", "Gris oscuro", "Marrón"). Such a colour
    // shows that name beside its swatch, with its code as tooltip.
    static QString DescribeColor(qint32 color);
    // Chooses the colour as the user would: shows it and emits ColorPicked.
    void PickColor(qint32 color);

signals:
    void ColorPicked(qint32 color);

private:
    int indexOfColor(qint32 color) const;
    int addColor(const QString &name, qint32 color, int at = -1);
    void activatedAt(int index);

    int m_otherIndex = -1;
    int m_shown = -1;
};
