#pragma once
// ConverterWindow: the window of orvconv, captioned "Conversor de planes".
//
// The user names the plan file to convert ("Archivo de entrada", edtEntrada)
// and the file to write ("Archivo de salida", edtSalida), by typing or through
// the open and save dialogs, and presses "Convertir". The button is enabled
// only while the input file exists and the output path is longer than four
// characters. During a conversion "Convertir" and "Cerrar" are disabled; the
// status label (lblStatus, hidden until the first status) and the progress
// bar show how it goes. Errors are shown by the program's message boxes.
//
// The window reports the conversion's status itself (IStatusReport): each
// status repaints the label and the bar at once, without running the event
// loop, so that no input reaches the window while it converts.

#include "statusreport.h"

#include <QByteArray>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class ConverterWindow : public QWidget, public IStatusReport {
    Q_OBJECT
public:
    static const QString kCaption;   // "Conversor de planes"

    // Plans are read and written under password.
    explicit ConverterWindow(QByteArray password, QWidget *parent = nullptr);

    // Runs the conversion of edtEntrada into edtSalida (the "Convertir"
    // button). Gives true when it ended with "Listo".
    bool convert();

    void SetStatusText(const QString &text) override;
    void SetProgress(int progress) override;
    void SetBusy(bool busy) override;

private:
    void updateConvertEnabled();
    void chooseInput();
    void chooseOutput();

    QByteArray m_password;
    QLineEdit *m_input = nullptr;
    QLineEdit *m_output = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_convert = nullptr;
    QPushButton *m_close = nullptr;
    bool m_busy = false;
    bool m_cursorSet = false;
};
