/*
 * A group box with a preview label and Search and Delete buttons, bound by reference to the
 * company dataset. load decodes the Logotipo blob with LogotipoExt into the preview; search asks
 * the chooser for a path and hands it to loadFile, which decodes, writes both fields and previews;
 * remove nulls Logotipo. All drawing goes through showPicture, which keeps the full image in
 * m_picture so resizeEvent can redraw it scaled to the new size.
 */
#include "logobox.h"

#include "errors.h"
#include "messages.h"
#include "tdataset.h"
#include "tdtm.h"
#include "tfield.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
const QString Placeholder = QStringLiteral("(Vista previa del logotipo)");
// loadFile warns, when warnLarge is set, about a picture whose width or height is above this many
// pixels.
constexpr int LargeSide = 1000;
} // namespace

const QString LogoBox::FileFilter = QStringLiteral(
    "Todas las imágenes (*.bmp *.jpg *.jpeg *.gif *.png);;Bitmaps (*.bmp);;"
    "Imágenes JPEG (*.jpg *.jpeg);;Imágenes GIF (*.gif);;Imágenes PNG (*.png)");

LogoBox::LogoBox(TDataSet &company, const QString &searchCaption, const QString &deleteCaption,
                 bool warnLarge, QWidget *parent)
    : QGroupBox(QStringLiteral("Logotipo"), parent), m_company(company), m_warnLarge(warnLarge)
{
    setObjectName(QStringLiteral("gbLogotipo"));
    // The default chooser starts in the user's pictures folder with FileFilter; setFileChooser
    // replaces it, for example with one returning a fixed path.
    m_choose = [](QWidget *owner) {
        return QFileDialog::getOpenFileName(
            owner, QStringLiteral("Buscar logotipo"),
            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), FileFilter);
    };
    m_preview = new QLabel(Placeholder, this);
    m_preview->setObjectName(QStringLiteral("imgLogotipo"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(160, 90);
    m_preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_preview->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #b0b0b0; color: #808080; }"));
    m_search = new QPushButton(searchCaption, this);
    m_search->setObjectName(QStringLiteral("btnBuscarLogo"));
    m_delete = new QPushButton(deleteCaption, this);
    m_delete->setObjectName(QStringLiteral("btnEliminarLogo"));
    connect(m_search, &QPushButton::clicked, this, &LogoBox::search);
    connect(m_delete, &QPushButton::clicked, this, &LogoBox::remove);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_search);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_preview, 1);
    layout->addLayout(buttons);
}

void LogoBox::load()
{
    QImage picture;
    const TField *logo = m_company.FindField(u"Logotipo");
    const TField *ext = m_company.FindField(u"LogotipoExt");
    // A missing field, a null blob, or a blob that LoadPictureFromBlob does not load all show the
    // placeholder.
    if (logo && !logo->isNull() && Tdtm::LoadPictureFromBlob(*logo, ext ? ext->asString() : QString(), picture))
        showPicture(picture);
    else
        showPicture(QImage());
}

void LogoBox::search()
{
    const QString path = m_choose(this);
    if (!path.isEmpty())
        loadFile(path);
}

bool LogoBox::loadFile(const QString &path)
{
    QFile file(path);
    QByteArray bytes;
    // A file that cannot be opened leaves the bytes empty; fromData then gives a null image, so it
    // is refused with the same error as an undecodable file.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull()) {
        ShowErrorBox(QStringLiteral("No se puede leer la imagen \"%1\".").arg(QFileInfo(path).fileName()));
        return false;
    }
    // The fields are written only after the bytes decode. EAbort is a refusal that returns false
    // with no box; any other EOrvalia error is shown first.
    try {
        m_company.FieldByName(u"Logotipo")->setBlob(bytes);
        // The extension is stored lowercased with its dot: "Logo.PNG" gives ".png".
        m_company.FieldByName(u"LogotipoExt")->setString(QStringLiteral(".") + QFileInfo(path).suffix().toLower());
    } catch (const EAbort &) {
        return false;
    } catch (const EOrvalia &e) {
        ShowErrorBox(e.message());
        return false;
    }
    showPicture(picture);
    // Example: a 1200×800 picture is kept and warned about; a 1000×1000 one is not.
    if (m_warnLarge && (picture.width() > LargeSide || picture.height() > LargeSide))
        ShowMessageBox(QStringLiteral("La imagen es demasiado grande y ralentizará el programa.\n"
                                      "Aunque ha sido incluida se recomienda redimensionarla a un "
                                      "tamaño máximo de 1000x1000"),
                       QStringLiteral("Atención"), MsgButtons::Ok, MsgIcon::Warning);
    return true;
}

void LogoBox::remove()
{
    try {
        // Only Logotipo is nulled; LogotipoExt keeps its old value, and load still shows the
        // placeholder because the blob is null.
        m_company.FieldByName(u"Logotipo")->setNull();
    } catch (const EAbort &) {
        return;
    } catch (const EOrvalia &e) {
        ShowErrorBox(e.message());
        return;
    }
    showPicture(QImage());
}

bool LogoBox::previewShown() const
{
    return !m_picture.isNull();
}

void LogoBox::showPicture(const QImage &picture)
{
    m_picture = picture;
    if (picture.isNull()) {
        m_preview->setPixmap(QPixmap());
        m_preview->setText(Placeholder);
        return;
    }
    m_preview->setText(QString());
    // Leaves an 8-pixel margin. Example: contents of 200×100 give room 192×92, and a 400×100
    // picture scales by min(0.48, 0.92) to 192×48; a picture that fits is shown at its own size,
    // never enlarged. expandedTo keeps the target at least 16×16 on a tiny label.
    const QSize room = m_preview->contentsRect().size() - QSize(8, 8);
    QImage shown = picture;
    if (picture.width() > room.width() || picture.height() > room.height())
        shown = picture.scaled(room.expandedTo(QSize(16, 16)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_preview->setPixmap(QPixmap::fromImage(shown));
}

void LogoBox::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    // Scales again from the kept full-size picture, not from the shown pixmap, so growing the box
    // again regains detail.
    if (!m_picture.isNull())
        showPicture(m_picture);
}
