#pragma once
// Accessible names for the widgets a screen reader announces, given where
// the window's code gave none, from what a sighted user reads beside them:
//   - a button (a toolbar button too): its action's text, else its own text,
//     else its tooltip;
//   - a field (line, number, date, list, text editor): the text of the label
//     whose buddy it is (QFormLayout rows make that pairing), else its
//     placeholder text, else its tooltip, else the title of its page;
//   - a grid or list: the title of the page holding it (its tab's text, the
//     title of its group box), else its window's title;
//   - a page of text to read (help, web page): its document's title, else
//     the title of the page holding it;
//   - Qt's own buttons: a toolbar's overflow button "Más botones", a grid's
//     corner "Seleccionar todo".
// Mnemonic marks ("&Guardar"), a trailing colon and a trailing ellipsis are
// dropped. A name set by the code is never replaced.

#include <QObject>
#include <QString>

class QWidget;

// The name the rules above give widget; empty when they find none or the
// widget is of no kind they name.
QString AccessibleNameFor(const QWidget *widget);

// Sets AccessibleNameFor(widget) when widget has no accessible name yet.
void NameForAccessibility(QWidget *widget);

// Names every widget of the application as it is first shown (installed
// on the application by OrvaliaApplication).
class AccessibleNamer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
