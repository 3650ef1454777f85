#pragma once
// TfrmConfigTable: the dialog "Aspecto de la tabla" of the table page.
//
// Opened for the table the page shows, with the TableType data set standing
// on its style row. Every change is applied at once through the page's style
// operations, so the user sees it on the page behind the dialog:
//   "Colores"   Fondo, Totales, Subtotales (each offers "Transparente");
//   "Bordes"    Visibles, and their colour while visible;
//   "Fuente"    the font's name shown in the font, "Cambiar" (font dialog),
//               and the text colour (the font dialog has none);
//   "Diseños predefinidos"  the designs of the designs file; choosing one
//               applies it; "Ancho automático".
// "Cancelar" writes back the style the table had when the dialog opened and,
// when the plan had no unsaved changes then, clears the modified mark again.
// "Aceptar" with "Aplicar a todas" copies the look (not the automatic width)
// to the style rows of every table of the catalogue, creating missing ones.
// "Ayuda" opens help topic 5503.

#include "tabledesigns.h"
#include "tablestyle.h"

#include <QDialog>
#include <QFont>
#include <QList>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TColorPicker;
class TfrmTablas;

class TfrmConfigTable : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 5503;

    // Reads the designs file of the frame; throws EOrvalia when it cannot be
    // read (the dialog is then not shown).
    explicit TfrmConfigTable(TfrmTablas &frame);

    TColorPicker *cmbColor = nullptr;
    TColorPicker *cmbColorTotal = nullptr;
    TColorPicker *cmbColorSubtotal = nullptr;
    QCheckBox *chkBorder = nullptr;
    TColorPicker *cmbBorder = nullptr;
    QLabel *lblFont = nullptr;
    QPushButton *btnFont = nullptr;
    TColorPicker *cmbFontColor = nullptr;
    QListWidget *lbxDesign = nullptr;
    QCheckBox *chkAutoWidth = nullptr;
    QCheckBox *chkTodas = nullptr;

    const QList<TTableDesign> &Designs() const { return m_designs; }
    // The font the font dialog would start from, and the text colour.
    QFont DialogFont() const { return m_font; }
    qint32 TextColor() const { return m_textColor; }

    // Applies a font as if chosen in the font dialog.
    void ChooseFont(const QFont &font);
    // Applies the design at that row of the list as if the user chose it.
    void ChooseDesign(int row);

    void accept() override;
    void reject() override;

private:
    void buildUi();
    void showStyle(const TTableStyle &style);
    void showFont();
    void changeFont();
    void applyToAll();

    TfrmTablas &m_frame;
    TTableStyle m_saved;
    bool m_savedModified = false;
    QList<TTableDesign> m_designs;
    QFont m_font;
    qint32 m_textColor = 0;
};
