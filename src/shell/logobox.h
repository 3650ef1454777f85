#pragma once
// LogoBox: the company logo of the plan with its preview and two buttons,
// as the new-plan wizard and the plan properties show it.
//
// Search opens a picture file (BMP, JPEG, GIF or PNG); its bytes go into
// Logotipo and its extension with the dot into LogotipoExt of the company
// row, which must be in edit mode, and the preview shows it centred and in
// proportion. A file that is no readable picture is refused with an error
// and the row is left as it was. With warnLarge, a picture wider or higher
// than 1000 pixels is kept but warned about. Delete empties Logotipo and
// shows the placeholder "(Vista previa del logotipo)" again.

#include <QGroupBox>
#include <QImage>
#include <functional>

class QLabel;
class QPushButton;
class TDataSet;

class LogoBox : public QGroupBox {
    Q_OBJECT
public:
    // Chooses the picture file; empty when cancelled. An open-picture dialog
    // by default.
    using FileChooser = std::function<QString(QWidget *parent)>;

    LogoBox(TDataSet &company, const QString &searchCaption, const QString &deleteCaption,
            bool warnLarge, QWidget *parent = nullptr);

    void setFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }
    // Shows the stored logo (or the placeholder).
    void load();
    void search();
    void remove();
    // Loads the picture file into the row; false when it was refused.
    bool loadFile(const QString &path);

    bool previewShown() const;
    QPushButton *searchButton() const { return m_search; }
    QPushButton *deleteButton() const { return m_delete; }

    static const QString FileFilter;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPicture(const QImage &picture);

    TDataSet &m_company;
    bool m_warnLarge;
    FileChooser m_choose;
    QImage m_picture;
    QLabel *m_preview = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_delete = nullptr;
};
